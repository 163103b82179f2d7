#include "lists/value_lines.h"

#include "base/gbk_text.h"

namespace pravex {

namespace {

// Pieces between separators; an empty piece after the last separator is not kept.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find(separator, start);
    if (found == std::string_view::npos) break;
    pieces.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

// Fields at every "|" that is a character of its own: a GBK character such as C4 7C carries the
// bar's byte as its trail byte and stays whole, so a program path holding it keeps its name.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < line.size();) {
    if (is_gbk_lead_byte(static_cast<unsigned char>(line[pos])) && pos + 1 < line.size()) {
      pos += 2;
      continue;
    }
    if (line[pos] == '|') {
      pieces.push_back(line.substr(start, pos - start));
      start = pos + 1;
    }
    ++pos;
  }
  if (start < line.size()) pieces.push_back(line.substr(start));
  return pieces;
}

}  // namespace

std::string compose_value_lines(const std::vector<RegistryValue>& values) {
  std::string lines;
  for (const RegistryValue& value : values) {
    const std::size_t zero = value.data.find('\0');
    lines.append(decimal_text(static_cast<long long>(value.type))).append("|").append(value.name).append("|");
    lines.append(value.data, 0, zero == std::string::npos ? value.data.size() : zero).append("\r\n");
  }
  return lines;
}

std::vector<std::vector<std::string>> parse_value_lines(std::string_view text) {
  std::vector<std::vector<std::string>> lines;
  for (const std::string_view line : split(text, "\r\n")) {
    const auto pieces = split_fields(line);
    if (pieces.empty()) continue;
    lines.emplace_back(pieces.begin(), pieces.end());
  }
  return lines;
}

std::string field_of(const std::vector<std::string>& fields, std::size_t n) {
  return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string();
}

}  // namespace pravex
