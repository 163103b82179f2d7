/*
 * Checks that held-frame blocks survive write_held_frames and read_held_frames. An indexed picture
 * and a pixel picture come back with their fields and data intact. A valid block is refused after
 * any single word edit or size change in the case table. A header whose frame data would wrap a
 * 32-bit size is refused.
 */
#include "app/held_frames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pravex {
namespace {

// A 2 x 1 picture of two frames held as indices into three colours.
std::vector<uint8_t> indexed_block() {
  // This is two frames of 2 x 1: indices 0 and 1 form the first frame, 2 and 1 the second. The
  // block is 11 words plus these 4 bytes, 52 bytes in all.
  const uint8_t indices[] = {0, 1, 2, 1};
  return write_held_frames(2, 1, {100, 40}, {true, false}, {0xFF112233u, 0x00000000u, 0xFF445566u}, indices,
                           sizeof indices);
}

TEST(HeldFrames, IndexedFramesComeBackAsWritten) {
  const std::vector<uint8_t> block = indexed_block();
  const std::optional<HeldFrames> held = read_held_frames(block.data(), block.size());
  ASSERT_TRUE(held);
  EXPECT_EQ(held->width, 2);
  EXPECT_EQ(held->height, 1);
  EXPECT_EQ(held->frame_count, 2);
  EXPECT_EQ(held->delays_ms, (std::vector<int>{100, 40}));
  EXPECT_EQ(held->opaque, (std::vector<bool>{true, false}));
  // The reader pads the three written colours to 256, so any byte is a valid index.
  ASSERT_EQ(held->colours.size(), 256u);
  EXPECT_EQ(held->colours[0], 0xFF112233u);
  EXPECT_EQ(held->colours[2], 0xFF445566u);
  EXPECT_EQ(held->colours[3], 0u) << "indices beyond the held colours are transparent";
  EXPECT_EQ(held->colours[255], 0u);
  ASSERT_NE(held->indices, nullptr);
  EXPECT_EQ(held->pixels, nullptr);
  EXPECT_EQ(held->indices[0], 0);
  // Index 3 is the second frame's second pixel.
  EXPECT_EQ(held->indices[3], 1);
}

TEST(HeldFrames, PixelFramesAreReadInPlace) {
  const uint32_t pixels[] = {0xFF010203u, 0x80402010u, 0x00000000u};
  const std::vector<uint8_t> block =
      write_held_frames(3, 1, {70}, {false}, {}, reinterpret_cast<const uint8_t*>(pixels), sizeof pixels);
  // Word storage gives the copy the 4-byte alignment the reader needs for pixels. This block is 7
  // header, delay and flag words plus 12 pixel bytes, so the pixels start at byte 28.
  std::vector<uint32_t> aligned((block.size() + 3) / 4);
  std::memcpy(aligned.data(), block.data(), block.size());
  const auto* start = reinterpret_cast<const uint8_t*>(aligned.data());
  const std::optional<HeldFrames> held = read_held_frames(start, block.size());
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->colours.empty());
  EXPECT_EQ(held->indices, nullptr);
  ASSERT_NE(held->pixels, nullptr);
  EXPECT_EQ(held->pixels[0], 0xFF010203u);
  EXPECT_EQ(held->pixels[1], 0x80402010u);
  EXPECT_EQ(held->pixels[2], 0u);
  // The pixels point into the caller's buffer rather than into a copy.
  EXPECT_GE(held->pixels, reinterpret_cast<const uint32_t*>(start));
  EXPECT_LT(reinterpret_cast<const uint8_t*>(held->pixels), start + block.size());
}

// Word offsets in the block of indexed_block(): 0 magic, 1 width, 2 height, 3 frames, 4 colours,
// 5-6 delays, 7-8 opaque flags, 9-11 colours, then 4 index bytes.
void set_word(std::vector<uint8_t>& block, std::size_t word, uint32_t value) {
  std::memcpy(block.data() + word * 4, &value, 4);
}

TEST(HeldFrames, BrokenBlocksAreRefused) {
  struct Case {
    const char* what;
    std::size_t word;  // the word changed; ~0 for none
    uint32_t value;
    // The number of bytes added to or cut from the block's end after any word change; added bytes
    // are zero.
    int size_change;
  };
  // Cutting 32 of the 52 bytes leaves only the 20-byte header, so reading the first delay fails.
  // Three frames shift every later field and fail the size check.
  const Case cases[] = {
      {"another magic", 0, 0x46585651u, 0},
      {"no width", 1, 0, 0},
      {"a side beyond the bound", 2, 5000, 0},
      {"more colours than a byte names", 4, 257, 0},
      {"an opaque flag that is neither 0 nor 1", 7, 2, 0},
      {"a delay of more than a minute", 5, 60001, 0},
      {"more frames than the data holds", 3, 3, 0},
      {"a frame byte missing", ~std::size_t{0}, 0, -1},
      {"a byte too many", ~std::size_t{0}, 0, 1},
      {"only the header", ~std::size_t{0}, 0, -32},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block = indexed_block();
    if (c.word != ~std::size_t{0}) set_word(block, c.word, c.value);
    block.resize(block.size() + c.size_change, 0);
    EXPECT_FALSE(read_held_frames(block.data(), block.size())) << c.what;
  }
  EXPECT_FALSE(read_held_frames(nullptr, 0));
  // Three bytes cannot hold the magic word, so the read fails before any field is checked.
  EXPECT_FALSE(read_held_frames(indexed_block().data(), 3)) << "shorter than a word";
}

// 4096 x 4096 pixels in 256 frames are 2^34 bytes: a size that a 32-bit count wraps to nothing must not
// let a block without frame data through.
TEST(HeldFrames, SidesAndFramesWithinTheBoundsCannotWrapTheDataSize) {
  // Each frame is 2^26 bytes. The 64-bit count requires 2^34 bytes after the flags, where this
  // block ends.
  const std::vector<uint8_t> block = write_held_frames(4096, 4096, std::vector<int>(256, 100),
                                                       std::vector<bool>(256, false), {}, nullptr, 0);
  EXPECT_FALSE(read_held_frames(block.data(), block.size()));
}

}  // namespace
}  // namespace pravex
