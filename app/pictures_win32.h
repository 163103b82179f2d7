// Pictures the program holds as resources, decoded with GDI+.
#pragma once

#include <windows.h>

#include <vector>

#include "base/win32_handles.h"

namespace pravex {

// Starts GDI+ for the life of the process, if it has not been started; false when it cannot be.
// Pictures start it themselves when they are first read, so nothing needs to call this first.
bool start_pictures();

// Whether GDI+ has been started (by a picture that needed it, or by start_pictures).
bool pictures_started();

// Draws the first frame of picture resource `id` into `area`, scaled to fit it.
void draw_picture(HDC dc, const RECT& area, int id);

// The frames of an animated picture resource, held in one strip (a byte a pixel where the picture's
// colours allow), the frame on show written out into one 32-bit DIB, mirrored for a sprite heading
// left. A frame is decoded when it is first drawn, in order; the picture's size and delays are known
// at once.
constexpr COLORREF kNoBackdrop = 0xFFFFFFFF;

struct AnimatedFrames {
  int width = 0, height = 0;
  // Not kNoBackdrop: the frames are a whole box as drawn on this colour, opaque.
  COLORREF backdrop = kNoBackdrop;
  std::vector<int> delays_ms;
  int frame_count() const { return static_cast<int>(delays_ms.size()); }
};

// The frames of picture resource `id`, kept from the first call; null when it cannot be read. With a
// fit size they are scaled down once to fit it (never up), keeping their proportions.
const AnimatedFrames* animated_picture(int id, int fit_width = 0, int fit_height = 0);

// Draws one frame at x, y at its own size, blending its transparent pixels; `scratch` is a memory
// DC the frame is selected into meanwhile.
void draw_frame(HDC dc, HDC scratch, int x, int y, const AnimatedFrames& picture, int frame, bool mirrored);

// Draws one frame of picture resource `id` scaled down to fit `area` (never up), centred in it.
void draw_frame_fitted(HDC dc, const RECT& area, int id, int frame);

// How many frames are decoded, and the GDI objects and bytes the pictures hold, for benches and tests.
struct PictureCosts {
  int decoded_frames = 0;
  int held_frames = 0;  // frames read in place from the program, never decoded
  int gdi_objects = 0;
  std::size_t held_bytes = 0;
};
PictureCosts picture_costs();

// A picture held ready in the program as frames of the size it is shown at (HeldFrames), in
// resource `resource`; with a backdrop, as its box is drawn on that colour.
struct HeldPicture {
  int picture, fit_width, fit_height;
  COLORREF backdrop;
  int resource;
  const char* file;  // in app/res/held
};
std::vector<HeldPicture> held_pictures();
// The block the program holds, and the block its picture gives when decoded now with GDI+.
std::vector<BYTE> held_block_in_program(const HeldPicture& picture);
std::vector<BYTE> held_block_from_source(const HeldPicture& picture);

// The frame a picture box shows, kept on the box by whatever plays its picture.
constexpr const char* kShownFrameProp = "PravexShownFrame";

}  // namespace pravex
