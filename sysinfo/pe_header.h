// What the header of an executable image tells about how Windows runs it: its machine, and whether
// it declares itself compatible with Data Execution Prevention. Reads bytes only, through a reader,
// so a file is never loaded whole and the parser runs anywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pravex {

inline constexpr std::uint16_t kMachineI386 = 0x014C;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;
inline constexpr std::uint16_t kMachineArm64 = 0xAA64;
inline constexpr std::uint16_t kDllCharacteristicsNxCompat = 0x0100;

struct PeImage {
  std::uint16_t machine = 0;
  bool nx_compatible = false;
};

// Up to `size` bytes of the file from `offset`; fewer (or none) where the file ends.
using ByteReader = std::function<std::string(std::uint32_t offset, std::uint32_t size)>;

// The image's facts, or nothing when the bytes are no PE image: no "MZ", a header offset beyond the
// file, no "PE\0\0" signature, an optional header too short to hold the DLL characteristics or of an
// unknown kind.
std::optional<PeImage> read_pe_image(const ByteReader& read);

// True for the machines whose programs always run with Data Execution Prevention (x64, ARM64).
bool is_64bit_machine(std::uint16_t machine);

}  // namespace pravex
