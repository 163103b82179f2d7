// Value lines: how the registry enumeration hands the lists what a key holds, one line per value,
// "type|name|data\r\n", and how a list reads them back into fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pravex {

struct RegistryValue {
  unsigned long type = 0;
  std::string name;          // as the ANSI code page shows it: bent where it cannot hold it
  std::string data;          // the raw bytes; text in the ANSI code page for the string types
  std::u16string wide_name;  // the exact name, for everything that must find this value again
};

// One line per value, in order: the type in decimal, "|", the name, "|", the data up to its first
// zero byte (all of it when there is none), "\r\n". Nothing is escaped.
std::string compose_value_lines(const std::vector<RegistryValue>& values);

// The lines of an enumeration, each split into its fields: lines at every "\r\n", fields at every
// "|" that is a character of its own (a GBK trail byte 0x7C is no separator). An empty piece at the
// end of the text or of a line is dropped, empty pieces between two separators stay, and a line
// without any field is left out.
std::vector<std::vector<std::string>> parse_value_lines(std::string_view text);

// Field n (1-based) of a line; the empty text when the line lacks it.
std::string field_of(const std::vector<std::string>& fields, std::size_t n);

}  // namespace pravex
