// The block a WM_DROPFILES message carries is chosen by whoever sent the message. It is checked
// here, from its bytes alone, before any system routine reads the names in it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pravex {

// The fixed head of a drop block as the system lays it out: the offset of the name list, the drop
// point (two 32-bit numbers), the non-client flag and the wide-names flag, 20 bytes in all.
struct DropBlockHead {
  std::uint32_t files_offset;
  std::int32_t x;
  std::int32_t y;
  std::int32_t non_client;
  std::int32_t wide;
};
inline constexpr std::size_t kDropBlockHeadSize = 20;

// The most names one drop may hold: as many as the OLE route takes.
inline constexpr std::size_t kMostDroppedFiles = 1000;

enum class DropBlockCheck {
  Sound,         // the name list starts after the head and ends, with its empty name, inside the block
  TooSmall,      // shorter than the head
  ListOutside,   // the list's offset points into the head or past the block
  ListUnended,   // no empty name (the double zero) before the block ends
  TooManyFiles,  // more than kMostDroppedFiles names
};

// The head of a block of at least kDropBlockHeadSize bytes, read byte by byte (little-endian).
DropBlockHead drop_block_head(const unsigned char* bytes);

// Checks `size` bytes of a drop block: the names, wide or narrow as the head says, each end in a
// zero, and the list ends in one more inside the block.
DropBlockCheck check_drop_block(const unsigned char* bytes, std::size_t size);

}  // namespace pravex
