#include "sysinfo/pe_header.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

void put16(std::string& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  put16(bytes, at, value & 0xFFFF);
  put16(bytes, at + 2, value >> 16);
}

struct Header {
  std::uint16_t machine = 0x014C;
  std::uint16_t magic = 0x10B;
  std::uint16_t dll_characteristics = 0;
  std::uint32_t nt_offset = 0x80;
  std::uint16_t optional_size = 0xE0;
};

// A made-up image: a DOS header, the "PE" signature at nt_offset, a file header and an optional
// header of 0xF0 bytes.
std::string image_bytes(const Header& h) {
  std::string bytes(0x80 + 4 + 20 + 0xF0, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  put32(bytes, 0x3C, h.nt_offset);
  const std::size_t nt = 0x80;
  bytes.replace(nt, 4, std::string("PE\0\0", 4));
  put16(bytes, nt + 4, h.machine);
  put16(bytes, nt + 4 + 16, h.optional_size);
  put16(bytes, nt + 24, h.magic);
  put16(bytes, nt + 24 + 70, h.dll_characteristics);
  return bytes;
}

std::optional<PeImage> read_bytes(const std::string& bytes) {
  return read_pe_image([&](std::uint32_t offset, std::uint32_t size) {
    return offset >= bytes.size() ? std::string() : bytes.substr(offset, size);
  });
}

struct PeCase {
  const char* what;
  std::string bytes;
  bool image;
  std::uint16_t machine;
  bool nx;
};

std::string cut(std::string bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

std::string changed(std::string bytes, std::size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

TEST(PeHeader, MadeUpHeaders) {
  const PeCase cases[] = {
      {"32-bit", image_bytes({}), true, 0x014C, false},
      {"32-bit, NX", image_bytes({0x014C, 0x10B, 0x8140}), true, 0x014C, true},
      {"64-bit", image_bytes({0x8664, 0x20B, 0x0160}), true, 0x8664, true},
      {"64-bit, NX off", image_bytes({0x8664, 0x20B, 0x0040}), true, 0x8664, false},
      {"ARM64", image_bytes({0xAA64, 0x20B, 0x0100}), true, 0xAA64, true},
      {"NX flag alone among others off", image_bytes({0x014C, 0x10B, 0xFEFF}), true, 0x014C, false},
      {"truncated in the optional header", cut(image_bytes({0x014C, 0x10B, 0x0100}), 0x80 + 24 + 70), false,
       0, false},
      {"truncated in the DOS header", cut(image_bytes({}), 0x20), false, 0, false},
      {"empty file", std::string(), false, 0, false},
      {"not MZ", changed(image_bytes({}), 0, 'Z'), false, 0, false},
      {"no PE signature", changed(image_bytes({}), 0x81, 'X'), false, 0, false},
      {"e_lfanew beyond the file", image_bytes({0x014C, 0x10B, 0x100, 0x10000}), false, 0, false},
      {"e_lfanew near the top of the range", image_bytes({0x014C, 0x10B, 0x100, 0xFFFFFFF0}), false, 0,
       false},
      {"e_lfanew into the DOS header", image_bytes({0x014C, 0x10B, 0x100, 0x3C}), false, 0, false},
      {"optional header too short", image_bytes({0x014C, 0x10B, 0x100, 0x80, 0x40}), false, 0, false},
      {"unknown optional header", image_bytes({0x014C, 0x107, 0x100}), false, 0, false},
  };
  for (const auto& c : cases) {
    const auto image = read_bytes(c.bytes);
    ASSERT_EQ(image.has_value(), c.image) << c.what;
    if (!image) continue;
    EXPECT_EQ(image->machine, c.machine) << c.what;
    EXPECT_EQ(image->nx_compatible, c.nx) << c.what;
  }
}

TEST(PeHeader, SixtyFourBitMachines) {
  EXPECT_TRUE(is_64bit_machine(0x8664));
  EXPECT_TRUE(is_64bit_machine(0xAA64));
  EXPECT_FALSE(is_64bit_machine(0x014C));
  EXPECT_FALSE(is_64bit_machine(0x0200));  // Itanium images do not run on today's Windows
  EXPECT_FALSE(is_64bit_machine(0x01C4));
}

}  // namespace
}  // namespace pravex
