// A picture's frames held ready in the program, decoded and scaled once when the program is built,
// so that drawing them needs no decoder at run time. The held form is a byte block: a header, the
// frame delays, which frames are fully opaque, the colours (for frames held a byte a pixel) and the
// frames one after another, top-down, as premultiplied 0xAARRGGBB pixels or colour indices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace pravex {

struct HeldFrames {
  int width = 0, height = 0, frame_count = 0;
  std::vector<int> delays_ms;        // one per frame
  std::vector<bool> opaque;          // one per frame: every pixel fully opaque
  std::vector<uint32_t> colours;     // empty: the frames are pixels, not indices
  const uint8_t* indices = nullptr;  // with colours: width * height * frame_count indices
  const uint32_t* pixels = nullptr;  // without: width * height * frame_count pixels
};

// The block for frames held as indices into `colours` (no more than 256) or, with `colours` empty, as
// pixels; `frame_data` holds the frames one after another.
std::vector<uint8_t> write_held_frames(int width, int height, const std::vector<int>& delays_ms,
                                       const std::vector<bool>& opaque, const std::vector<uint32_t>& colours,
                                       const uint8_t* frame_data, std::size_t frame_bytes);

// Reads a block; nothing when it is not a whole, consistent block. The colours of indexed frames
// come padded to 256 with transparent ones, so that any index names one. The frames point into `block`, which
// must outlive the result and stay 4-byte aligned.
std::optional<HeldFrames> read_held_frames(const uint8_t* block, std::size_t size);

}  // namespace pravex
