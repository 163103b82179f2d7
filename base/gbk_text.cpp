#include "base/gbk_text.h"

#include <cstdlib>

namespace pravex {

std::size_t blank_length_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  const auto b = static_cast<unsigned char>(text[pos]);
  if (b == 0x20) return 1;
  if (b == 0xA1 && pos + 1 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0xA1) return 2;
  return 0;
}

namespace {

// Byte length of the character at pos: a lead byte with its trail byte counts as one character.
std::size_t char_length_at(std::string_view text, std::size_t pos) {
  if (is_gbk_lead_byte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) return 2;
  return 1;
}

}  // namespace

bool is_well_formed_gbk(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (!is_gbk_lead_byte(static_cast<unsigned char>(text[pos]))) continue;
    if (++pos == text.size() || !is_gbk_trail_byte(static_cast<unsigned char>(text[pos]))) return false;
  }
  return true;
}

std::string trim_blanks(std::string_view text) {
  std::size_t begin = 0;
  while (std::size_t n = blank_length_at(text, begin)) begin += n;
  // Walk forward so that a trail byte is never mistaken for the start of a blank.
  std::size_t end = begin;
  std::size_t pos = begin;
  while (pos < text.size()) {
    const std::size_t blank = blank_length_at(text, pos);
    const std::size_t step = blank ? blank : char_length_at(text, pos);
    pos += step;
    if (!blank) end = pos;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string remove_blanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (const std::size_t blank = blank_length_at(text, pos)) {
      pos += blank;
      continue;
    }
    const std::size_t step = char_length_at(text, pos);
    out.append(text.substr(pos, step));
    pos += step;
  }
  return out;
}

std::size_t file_name_start(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < path.size();) {
    const char c = path[pos];
    pos += char_length_at(path, pos);
    if (c == '\\' || c == '/' || c == ':') start = pos;
  }
  return start;
}

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  std::size_t pos = 0;
  while (pos < out.size()) {
    const std::size_t step = char_length_at(out, pos);
    char& c = out[pos];
    if (step == 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    pos += step;
  }
  return out;
}

std::string decimal_text(long long value) { return std::to_string(value); }

long long text_to_integer(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  long long value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    if (value > 100000000000LL) break;  // far past any index the tool stores
    value = value * 10 + (text[pos] - '0');
  }
  return negative ? -value : value;
}

}  // namespace pravex
