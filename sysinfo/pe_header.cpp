#include "sysinfo/pe_header.h"

namespace pravex {

namespace {

constexpr std::uint32_t kDosHeaderSize = 64;
constexpr std::uint32_t kNewHeaderOffsetField = 0x3C;
constexpr std::uint32_t kFileHeaderSize = 20;
constexpr std::uint32_t kOptionalHeaderMagicPe32 = 0x10B;
constexpr std::uint32_t kOptionalHeaderMagicPe32Plus = 0x20B;
// DllCharacteristics sits at the same place in both kinds of optional header.
constexpr std::uint32_t kDllCharacteristicsField = 70;

std::uint32_t little_endian(const std::string& bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

bool is_64bit_machine(std::uint16_t machine) { return machine == kMachineAmd64 || machine == kMachineArm64; }

std::optional<PeImage> read_pe_image(const ByteReader& read) {
  const std::string dos = read(0, kDosHeaderSize);
  if (dos.size() < kDosHeaderSize || dos[0] != 'M' || dos[1] != 'Z') return std::nullopt;
  const std::uint32_t nt_offset = little_endian(dos, kNewHeaderOffsetField, 4);
  constexpr std::uint32_t kNeeded = 4 + kFileHeaderSize + kDllCharacteristicsField + 2;
  // An offset so large that the headers would wrap round the file's end is no image.
  if (nt_offset > UINT32_MAX - kNeeded) return std::nullopt;
  const std::string nt = read(nt_offset, kNeeded);
  if (nt.size() < kNeeded || nt.compare(0, 4, std::string("PE\0\0", 4)) != 0) return std::nullopt;
  const std::uint32_t optional_size = little_endian(nt, 4 + 16, 2);
  const std::uint32_t magic = little_endian(nt, 4 + kFileHeaderSize, 2);
  if (optional_size < kDllCharacteristicsField + 2) return std::nullopt;
  if (magic != kOptionalHeaderMagicPe32 && magic != kOptionalHeaderMagicPe32Plus) return std::nullopt;
  PeImage image;
  image.machine = static_cast<std::uint16_t>(little_endian(nt, 4, 2));
  const std::uint32_t characteristics = little_endian(nt, 4 + kFileHeaderSize + kDllCharacteristicsField, 2);
  image.nx_compatible = (characteristics & kDllCharacteristicsNxCompat) != 0;
  return image;
}

}  // namespace pravex
