// Byte-string helpers for GBK (code page 936) texts: the tool's texts are ANSI bytes, and a
// "blank" is an ASCII space or the full-width space, the byte pair A1 A1.
#pragma once

#include <string>
#include <string_view>

namespace pravex {

// True when byte b starts a two-byte GBK character.
constexpr bool is_gbk_lead_byte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// True when b can follow a lead byte as the second byte of a GBK character.
constexpr bool is_gbk_trail_byte(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}

// True when every lead byte has a trail byte after it. A lone lead byte at the end would take the
// first byte appended to the text (a quote, a separator, a dot) into its character, and a lead
// byte before an invalid trail byte is read differently by different readers, so texts that are
// composed into paths, command lines or file lines must pass this first.
bool is_well_formed_gbk(std::string_view text);

// Length in bytes of the blank starting at text[pos]: 1 for a space, 2 for A1 A1, else 0.
std::size_t blank_length_at(std::string_view text, std::size_t pos);

// Removes blanks at both ends, stepping over double-byte characters whole.
std::string trim_blanks(std::string_view text);

// Removes every blank, wherever it stands.
std::string remove_blanks(std::string_view text);

// Where the file name of a path begins: after its last "\\", "/" or ":" that is a character of its
// own, since a GBK trail byte can be 0x5C. 0 when the path has none.
std::size_t file_name_start(std::string_view path);

// ASCII a-z become A-Z; every other byte, double-byte characters included, stays.
std::string upper_ascii(std::string_view text);

// Decimal text of a signed number, as the tool stores it.
std::string decimal_text(long long value);

// Leading decimal integer of a text ("-1" -> -1, "" -> 0, "12x" -> 12), as the tool reads it.
long long text_to_integer(std::string_view text);

}  // namespace pravex
