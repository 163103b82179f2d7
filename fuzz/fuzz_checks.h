// What every fuzz target shares: a check that stops the run with the broken property, and a walk
// over GBK characters done without the code under test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

namespace fuzz {

// The characters of a GBK text: a lead byte 0x81-0xFE takes the byte after it, whatever it is.
inline std::vector<std::string_view> gbk_characters(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto b = static_cast<unsigned char>(text[pos]);
    const std::size_t length = (b >= 0x81 && b <= 0xFE && pos + 1 < text.size()) ? 2 : 1;
    characters.push_back(text.substr(pos, length));
    pos += length;
  }
  return characters;
}

// True when the text holds byte c as a character of its own.
inline bool holds_character(std::string_view text, char c) {
  for (std::string_view character : gbk_characters(text)) {
    if (character.size() == 1 && character[0] == c) return true;
  }
  return false;
}

}  // namespace fuzz
