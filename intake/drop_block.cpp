/*
 * Checks a drop block from its bytes alone. The little-endian head gives the list offset and the
 * unit size, and then the list is walked, counting zero-ended names.
 */
#include "intake/drop_block.h"

namespace pravex {

namespace {

std::uint32_t unsigned_at(const unsigned char* bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

std::int32_t signed_at(const unsigned char* bytes, std::size_t offset) {
  return static_cast<std::int32_t>(unsigned_at(bytes, offset));
}

bool zero_unit(const unsigned char* bytes, std::size_t at, std::size_t unit) {
  // A wide unit is zero only when both of its bytes are zero; a zero low byte on its own stays
  // part of a name.
  return bytes[at] == 0 && (unit == 1 || bytes[at + 1] == 0);
}

}  // namespace

DropBlockHead drop_block_head(const unsigned char* bytes) {
  return DropBlockHead{unsigned_at(bytes, 0), signed_at(bytes, 4), signed_at(bytes, 8), signed_at(bytes, 12),
                       signed_at(bytes, 16)};
}

DropBlockCheck check_drop_block(const unsigned char* bytes, std::size_t size) {
  if (!bytes || size < kDropBlockHeadSize) return DropBlockCheck::TooSmall;
  const DropBlockHead head = drop_block_head(bytes);
  // An offset inside the 20-byte head, or at or past the end of the block, leaves no list to walk.
  if (head.files_offset < kDropBlockHeadSize || head.files_offset >= size) return DropBlockCheck::ListOutside;
  const std::size_t unit = head.wide ? 2 : 1;
  std::size_t names = 0;
  bool name_started = false;
  // A trailing half unit is never read.
  for (std::size_t at = head.files_offset; at + unit <= size; at += unit) {
    if (!zero_unit(bytes, at, unit)) {
      name_started = true;
      continue;
    }
    if (!name_started) return DropBlockCheck::Sound;  // the empty name that ends the list
    // The 1000th name passes; the zero that ends the 1001st name returns TooManyFiles.
    if (++names > kMostDroppedFiles) return DropBlockCheck::TooManyFiles;
    name_started = false;
  }
  return DropBlockCheck::ListUnended;
}

}  // namespace pravex
