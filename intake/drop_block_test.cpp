/*
 * Table tests for check_drop_block over hand-built blocks, narrow and wide, sound and broken in
 * each way the check names, plus a null block and a head decoded field by field.
 */
#include "intake/drop_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pravex {
namespace {

// A made-up block: a head with the given list offset and wide flag, then `list` as raw bytes.
std::vector<unsigned char> block(std::uint32_t files_offset, bool wide, const std::string& list) {
  // Twenty zero bytes make the head: x, y and the non-client flag stay zero, and byte 16, the low
  // byte of the wide flag, is the only one set.
  std::vector<unsigned char> bytes(20, 0);
  // The offset goes in little-endian, so 24 becomes 18 00 00 00 and 0xFFFFFFF0 becomes F0 FF FF
  // FF.
  for (int i = 0; i < 4; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(files_offset >> (8 * i));
  bytes[16] = wide ? 1 : 0;
  bytes.insert(bytes.end(), list.begin(), list.end());
  return bytes;
}

// Names as UTF-16LE bytes of ASCII letters, each ended by a zero unit; `ended` adds the empty name.
std::string wide_list(const std::vector<std::string>& names, bool ended) {
  std::string list;
  for (const std::string& name : names) {
    // Each letter becomes its low byte and then a zero byte, so the only zero units in the list
    // are the ones that end names.
    for (const char c : name) list += std::string{c, '\0'};
    list += std::string(2, '\0');
  }
  // The extra zero unit is the empty name; without it check_drop_block reads on to the end of the
  // block.
  if (ended) list += std::string(2, '\0');
  return list;
}

std::string narrow_list(const std::vector<std::string>& names, bool ended) {
  std::string list;
  for (const std::string& name : names) list += name + std::string(1, '\0');
  if (ended) list += std::string(1, '\0');
  return list;
}

std::vector<std::string> many_names(std::size_t count) {
  // Every name is the same, because only the count matters against the limit of 1000.
  return std::vector<std::string>(count, "C:\\a.exe");
}

struct BlockCase {
  const char* what;
  std::vector<unsigned char> bytes;
  DropBlockCheck expected;
};

TEST(DropBlock, OnlyASoundBlockPasses) {
  // With "head only", offset 20 equals the size 20, which gives ListOutside rather than
  // ListUnended. With "narrow list read as wide", the 19 bytes pair into units such as "\0C" and
  // "e\0", and the final lone zero is never read. No unit is ever both zero bytes, so the list is
  // unended.
  const std::vector<BlockCase> cases = {
      {"wide, two names", block(20, true, wide_list({"C:\\a.exe", "C:\\b.exe"}, true)),
       DropBlockCheck::Sound},
      {"narrow, one name", block(20, false, narrow_list({"C:\\a.exe"}, true)), DropBlockCheck::Sound},
      {"list after a gap", block(24, false, std::string(4, 'x') + narrow_list({"C:\\a.exe"}, true)),
       DropBlockCheck::Sound},
      {"no names at all", block(20, true, std::string(2, '\0')), DropBlockCheck::Sound},
      {"the most names", block(20, false, narrow_list(many_names(1000), true)), DropBlockCheck::Sound},
      {"empty", {}, DropBlockCheck::TooSmall},
      {"one byte short of a head", std::vector<unsigned char>(19, 0), DropBlockCheck::TooSmall},
      {"head only", block(20, true, ""), DropBlockCheck::ListOutside},
      {"list offset past the end", block(4096, true, wide_list({"C:\\a.exe"}, true)),
       DropBlockCheck::ListOutside},
      {"list offset far past the end", block(0xFFFFFFF0u, false, narrow_list({"C:\\a.exe"}, true)),
       DropBlockCheck::ListOutside},
      {"list offset inside the head", block(8, false, narrow_list({"C:\\a.exe"}, true)),
       DropBlockCheck::ListOutside},
      {"wide without the double zero", block(20, true, wide_list({"C:\\a.exe"}, false)),
       DropBlockCheck::ListUnended},
      {"wide name without its zero", block(20, true, wide_list({}, false) + std::string("C\0:\0", 4)),
       DropBlockCheck::ListUnended},
      {"wide list ending in half a zero unit",
       block(20, true, wide_list({"C:\\a.exe"}, false) + std::string(1, '\0')), DropBlockCheck::ListUnended},
      {"narrow without the double zero", block(20, false, narrow_list({"C:\\a.exe"}, false)),
       DropBlockCheck::ListUnended},
      // Narrow zeros between the letters of a wide name do not end the list when it is read wide.
      {"narrow list read as wide", block(20, true, narrow_list({"C:\\a.exe", "C:\\b.exe"}, true)),
       DropBlockCheck::ListUnended},
      {"one name too many", block(20, false, narrow_list(many_names(1001), true)),
       DropBlockCheck::TooManyFiles},
      {"far too many wide names", block(20, true, wide_list(many_names(5000), true)),
       DropBlockCheck::TooManyFiles},
  };
  for (const BlockCase& c : cases) {
    EXPECT_EQ(check_drop_block(c.bytes.data(), c.bytes.size()), c.expected) << c.what;
  }
}

TEST(DropBlock, NoBlockAtAllIsTooSmall) {
  // A null pointer gives TooSmall even when a size of 64 is claimed, and no byte is read.
  EXPECT_EQ(check_drop_block(nullptr, 64), DropBlockCheck::TooSmall);
}

TEST(DropBlock, HeadIsReadLittleEndianFieldByField) {
  // Bytes 0 to 3 give 0x14, which is 20. Bytes 4 to 7 give 0x10, which is 16. FE FF FF FF read as
  // a signed 32-bit value is -2.
  const std::vector<unsigned char> bytes = {0x14, 0,    0, 0, 0x10, 0, 0, 0, 0xFE, 0xFF,
                                            0xFF, 0xFF, 1, 0, 0,    0, 1, 0, 0,    0};
  const DropBlockHead head = drop_block_head(bytes.data());
  EXPECT_EQ(head.files_offset, 20u);
  EXPECT_EQ(head.x, 16);
  EXPECT_EQ(head.y, -2);
  EXPECT_EQ(head.non_client, 1);
  EXPECT_EQ(head.wide, 1);
}

}  // namespace
}  // namespace pravex
