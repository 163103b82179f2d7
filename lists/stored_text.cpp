#include "lists/stored_text.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "base/gbk_text.h"

namespace pravex {

namespace {

constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr auto kCrcTable = make_crc_table();

// Only the capital X separates; an empty piece after the last separator is not a part.
std::vector<std::string_view> split_at_x(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find('X', start);
    if (found == std::string_view::npos) break;
    parts.push_back(text.substr(start, found - start));
    start = found + 1;
  }
  if (start < text.size()) parts.push_back(text.substr(start));
  return parts;
}

// Hexadecimal digits have their values; any other byte counts as 0.
unsigned hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

unsigned byte_at(std::string_view text, std::size_t position) {
  return position < text.size() ? static_cast<unsigned char>(text[position]) : 0u;
}

// Key and salt positions advance together with the plain text. A position wraps back to the first
// byte when it reaches the text's length (1-based), so the last byte is never used.
class Stream {
 public:
  Stream(std::string_view key, std::string_view salt) : key_(key), salt_(salt) {}
  unsigned next() {
    const unsigned mask = byte_at(key_, i_ - 1) ^ byte_at(salt_, j_ - 1);
    if (++i_ == key_.size()) i_ = 1;
    if (++j_ == salt_.size()) j_ = 1;
    return mask;
  }

 private:
  std::string_view key_;
  std::string_view salt_;
  std::size_t i_ = 1;
  std::size_t j_ = 1;
};

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char b : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(b)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string check_tag(std::string_view text) {
  static constexpr char kLetters[] = "0AbCdEfGhZ";
  const auto crc = static_cast<std::int32_t>(crc32(text));
  // The most negative number has no positive counterpart: its text keeps the minus sign.
  const std::string digits =
      crc == INT32_MIN ? std::string("-2147483648") : decimal_text(std::llabs(static_cast<long long>(crc)));
  std::string tag;
  for (const char d : digits) tag.push_back(d >= '0' && d <= '9' ? kLetters[d - '0'] : d);
  return tag;
}

std::string decipher_stored_text(std::string_view stored, std::string_view key, bool use_key) {
  if (trim_blanks(stored).empty()) return {};
  if (!use_key) key = kDefaultStoredTextKey;
  const auto parts = split_at_x(stored);
  if (parts.size() != 3) return {};
  if (parts[1] != check_tag(key)) return {};
  if (parts[0] != check_tag(parts[2])) return {};
  const std::string_view payload = parts[2];
  const std::string_view salt = payload.substr(0, 4);
  const std::string_view body = payload.size() > 4 ? payload.substr(4) : std::string_view();
  return decipher_body(body, key, salt);
}

std::string decipher_body(std::string_view body, std::string_view key, std::string_view salt) {
  std::string plain;
  Stream stream(key, salt);
  // A last digit without a partner is read as the high half of a byte whose low half is 0.
  for (std::size_t p = 0; p < body.size(); p += 2) {
    const unsigned value = hex_value(byte_at(body, p)) * 16 + hex_value(byte_at(body, p + 1));
    const unsigned result = (value ^ stream.next()) & 0xFF;
    if (result != 0) plain.push_back(static_cast<char>(result));
  }
  return plain;
}

std::optional<std::string> encipher_stored_text(std::string_view plain, std::string_view key,
                                                std::string_view salt) {
  if (key.empty() || salt.size() != 4 || salt.find('X') != std::string_view::npos) return std::nullopt;
  if (plain.find('\0') != std::string_view::npos) return std::nullopt;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string payload(salt);
  Stream stream(key, salt);
  for (const char c : plain) {
    const unsigned value = (static_cast<unsigned char>(c) ^ stream.next()) & 0xFF;
    payload.push_back(kDigits[value >> 4]);
    payload.push_back(kDigits[value & 0xF]);
  }
  return check_tag(payload) + "X" + check_tag(key) + "X" + payload;
}

}  // namespace pravex
