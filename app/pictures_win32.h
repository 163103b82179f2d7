// Pictures the program holds as resources, decoded with GDI+.
#pragma once

#include <windows.h>

#include <vector>

#include "base/win32_handles.h"

namespace pravex {

// Starts GDI+ for the life of the process; false when it cannot be started.
bool start_pictures();

// Draws the first frame of picture resource `id` into `area`, scaled to fit it.
void draw_picture(HDC dc, const RECT& area, int id);

// The frames of an animated picture resource, decoded once into premultiplied 32-bit bitmaps
// (and their mirror images, for a sprite heading left), with each frame's delay.
struct AnimatedFrames {
  int width = 0, height = 0;
  std::vector<int> delays_ms;
  std::vector<UniqueHgdiobj> frames;
  std::vector<UniqueHgdiobj> mirrored;
  bool opaque = true;  // no pixel lets the background through: copied, not blended
};

// The frames of picture resource `id`, decoded at the first call and kept; null when it cannot be
// read. With a fit size they are scaled down once to fit it (never up), keeping their proportions.
const AnimatedFrames* animated_picture(int id, int fit_width = 0, int fit_height = 0);

// Draws one frame at x, y at its own size, blending its transparent pixels; `scratch` is a memory
// DC the frame is selected into meanwhile.
void draw_frame(HDC dc, HDC scratch, int x, int y, const AnimatedFrames& picture, int frame, bool mirrored);

// Draws one frame of picture resource `id` scaled down to fit `area` (never up), centred in it.
void draw_frame_fitted(HDC dc, const RECT& area, int id, int frame);

// The frame a picture box shows, kept on the box by whatever plays its picture.
constexpr const char* kShownFrameProp = "PravexShownFrame";

}  // namespace pravex
