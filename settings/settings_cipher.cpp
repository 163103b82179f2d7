#include "settings/settings_cipher.h"

#include <cstdint>

#include "settings/ini_engine.h"

namespace pravex {

namespace {

constexpr std::string_view kMagic = "PvxS";
constexpr unsigned char kVersion = 1;
constexpr std::size_t kTagOffset = kMagic.size() + 1;
constexpr std::size_t kHeaderSize = kTagOffset + 8;

// FNV-1a: each byte step is one-to-one on the state, so one changed byte always changes the hash.
std::uint64_t fnv1a(std::uint64_t state, std::string_view bytes) {
  for (const char c : bytes) state = (state ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  return state;
}

// The splitmix64 finaliser: a one-to-one mix that spreads every bit over the whole word.
std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t password_key(std::string_view password) { return mix(fnv1a(0xCBF29CE484222325ULL, password)); }

std::uint64_t text_tag(std::uint64_t key, std::string_view plain) {
  return mix(fnv1a(key, plain) + static_cast<std::uint64_t>(plain.size()));
}

// XORs bytes in place with the keystream that key and tag select; doing it twice undoes it.
void apply_keystream(std::string& bytes, std::uint64_t key, std::uint64_t tag) {
  std::uint64_t state = key ^ mix(tag);
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 8 == 0) word = mix(state += 0x9E3779B97F4A7C15ULL);
    bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ ((word >> (8 * (i % 8))) & 0xFF));
  }
}

void append_little_endian(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t read_little_endian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

// The section "配置" with all seven keys: the six boxes "假" (unticked) and "选项" "0" (the first
// compatibility mode), each line ending in CR LF, enciphered with "O0O0O". Every key is there so
// that later saves rewrite lines in place; the values are the same as for missing keys.
constexpr unsigned char kInitialSettingsFile[] = {
    0x50, 0x76, 0x78, 0x53, 0x01, 0x81, 0x98, 0xFB, 0x6F, 0x5E, 0x17, 0xC1, 0x7C, 0xF1, 0x4B, 0x1E, 0x80,
    0xBF, 0x4A, 0x3F, 0xFC, 0xEB, 0xA6, 0x0C, 0xEC, 0x7C, 0xA6, 0x63, 0x5D, 0x79, 0xF6, 0xFB, 0x29, 0xC8,
    0x06, 0xB7, 0x30, 0x3D, 0x18, 0xA4, 0x7A, 0xF6, 0x2F, 0x75, 0x7F, 0x58, 0x8A, 0x54, 0xAD, 0xE2, 0x28,
    0x14, 0x9A, 0x54, 0xB1, 0x24, 0x54, 0x51, 0x72, 0x68, 0x85, 0xDA, 0xD4, 0xF5, 0xCA, 0x19, 0xC7, 0x08,
    0x46, 0x1F, 0xC0, 0xAD, 0x94, 0x04, 0xC8, 0x6C, 0x98, 0x2E, 0xE5, 0xE6, 0x68, 0x45, 0xAB,
};

}  // namespace

std::string encipher_settings(std::string_view plain, std::string_view password) {
  const std::uint64_t key = password_key(password);
  const std::uint64_t tag = text_tag(key, plain);
  std::string body(plain);
  apply_keystream(body, key, tag);
  std::string out(kMagic);
  out += static_cast<char>(kVersion);
  append_little_endian(out, tag);
  return out + body;
}

std::optional<std::string> decipher_settings(std::string_view bytes, std::string_view password) {
  if (bytes.empty()) return std::string();
  if (bytes.size() < kHeaderSize || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  if (static_cast<unsigned char>(bytes[kMagic.size()]) != kVersion) return std::nullopt;
  const std::uint64_t key = password_key(password);
  const std::uint64_t tag = read_little_endian(bytes.substr(kTagOffset, 8));
  std::string plain(bytes.substr(kHeaderSize));
  apply_keystream(plain, key, tag);
  if (text_tag(key, plain) != tag) return std::nullopt;
  return plain;
}

std::string ini_read_bytes(const std::optional<std::string>& file_bytes, std::string_view password,
                           std::string_view section, std::string_view key, std::string_view default_text) {
  if (!file_bytes) return std::string();
  const auto plain = decipher_settings(*file_bytes, password);
  if (!plain) return std::string();
  return ini_read_text(*plain, section, key, default_text);
}

std::optional<std::string> ini_write_bytes(std::string_view file_bytes, std::string_view password,
                                           std::string_view section, std::string_view key,
                                           std::string_view value) {
  const auto plain = decipher_settings(file_bytes, password);
  if (!plain) return std::nullopt;
  const auto edited = ini_write_text(*plain, section, key, value);
  if (!edited) return std::nullopt;
  return encipher_settings(*edited, password);
}

std::string initial_settings_file() {
  return std::string(reinterpret_cast<const char*>(kInitialSettingsFile), sizeof kInitialSettingsFile);
}

}  // namespace pravex
