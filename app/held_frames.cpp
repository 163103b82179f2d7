#include "app/held_frames.h"

#include <cstring>

namespace pravex {

namespace {

constexpr uint32_t kMagic = 0x46585650;  // "PVXF"
// Bounds on a held picture; ours are far smaller.
constexpr uint32_t kMaxSide = 4096;
constexpr uint32_t kMaxFrames = 1024;
constexpr std::size_t kHeaderWords = 5;

void put(std::vector<uint8_t>& out, uint32_t value) {
  const std::size_t at = out.size();
  out.resize(at + sizeof value);
  std::memcpy(out.data() + at, &value, sizeof value);
}

// Reads the next word of the block; false past its end.
bool take(const uint8_t* block, std::size_t size, std::size_t& at, uint32_t& value) {
  if (size < sizeof value || at > size - sizeof value) return false;
  std::memcpy(&value, block + at, sizeof value);
  at += sizeof value;
  return true;
}

// In 64 bits: within the bounds the size reaches 2^36, which a 32-bit size_t would wrap.
uint64_t frame_bytes_of(uint32_t width, uint32_t height, uint32_t frames, bool indexed) {
  return static_cast<uint64_t>(width) * height * frames * (indexed ? 1 : sizeof(uint32_t));
}

}  // namespace

std::vector<uint8_t> write_held_frames(int width, int height, const std::vector<int>& delays_ms,
                                       const std::vector<bool>& opaque, const std::vector<uint32_t>& colours,
                                       const uint8_t* frame_data, std::size_t frame_bytes) {
  std::vector<uint8_t> out;
  for (uint32_t word : {kMagic, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                        static_cast<uint32_t>(delays_ms.size()), static_cast<uint32_t>(colours.size())}) {
    put(out, word);
  }
  for (int delay : delays_ms) put(out, static_cast<uint32_t>(delay));
  for (std::size_t i = 0; i < delays_ms.size(); ++i) put(out, i < opaque.size() && opaque[i] ? 1 : 0);
  for (uint32_t colour : colours) put(out, colour);
  out.insert(out.end(), frame_data, frame_data + frame_bytes);
  return out;
}

std::optional<HeldFrames> read_held_frames(const uint8_t* block, std::size_t size) {
  std::size_t at = 0;
  uint32_t header[kHeaderWords] = {};
  for (uint32_t& word : header) {
    if (!block || !take(block, size, at, word)) return std::nullopt;
  }
  const auto [magic, width, height, frames, colour_count] = header;
  if (magic != kMagic || width == 0 || height == 0 || frames == 0 || width > kMaxSide || height > kMaxSide ||
      frames > kMaxFrames || colour_count > 256) {
    return std::nullopt;
  }
  HeldFrames held;
  held.width = static_cast<int>(width);
  held.height = static_cast<int>(height);
  held.frame_count = static_cast<int>(frames);
  for (uint32_t i = 0, delay = 0; i < frames; ++i) {
    if (!take(block, size, at, delay) || delay > 60000) return std::nullopt;
    held.delays_ms.push_back(static_cast<int>(delay));
  }
  for (uint32_t i = 0, flag = 0; i < frames; ++i) {
    if (!take(block, size, at, flag) || flag > 1) return std::nullopt;
    held.opaque.push_back(flag == 1);
  }
  for (uint32_t i = 0, colour = 0; i < colour_count; ++i) {
    if (!take(block, size, at, colour)) return std::nullopt;
    held.colours.push_back(colour);
  }
  const bool indexed = colour_count > 0;
  if (static_cast<uint64_t>(size - at) != frame_bytes_of(width, height, frames, indexed)) return std::nullopt;
  const uint8_t* data = block + at;
  if (indexed) {
    // Every byte names a colour: those beyond the held ones are transparent. The frames are not
    // read here, so a frame's pages are touched only when it is first shown.
    held.colours.resize(256, 0);
    held.indices = data;
  } else {
    // Pixels are read in place, as words.
    if (reinterpret_cast<std::uintptr_t>(data) % alignof(uint32_t) != 0) return std::nullopt;
    held.pixels = reinterpret_cast<const uint32_t*>(data);
  }
  return held;
}

}  // namespace pravex
