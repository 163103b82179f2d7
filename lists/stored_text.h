// Stored texts: registry key paths kept in the program in an enciphered form, turned back into plain
// text with a key. Both directions live here: the decipher the tool runs, and the encoder the build
// runs to make the stored texts from their plain key paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pravex {

// The key every caller in the tool passes, and the routine's own default for use_key false.
inline constexpr const char* kStoredTextKey = "0I0O1O0";
inline constexpr const char* kDefaultStoredTextKey = "tavrusk";

// The standard CRC-32 (reflected IEEE polynomial, all-ones start and end value).
std::uint32_t crc32(std::string_view bytes);

// The CRC-32 read as a signed number, its decimal text with each digit 1-9 turned into a letter
// (A b C d E f G h Z); "0" stays. The most negative number keeps its minus sign.
std::string check_tag(std::string_view text);

// The plain text of a stored text "payload tag X key tag X payload", or the empty text when the text
// is blank, has not exactly three parts, or either tag does not match. With use_key false the
// default key replaces key.
std::string decipher_stored_text(std::string_view stored, std::string_view key, bool use_key);

// The deciphering of a body of hexadecimal pairs with a key and a salt, positions wrapping as above;
// a byte that comes out 0 is dropped.
std::string decipher_body(std::string_view body, std::string_view key, std::string_view salt);

// The inverse: the stored text that deciphers with key to plain. Nothing when the routine could not
// carry the text back: a zero byte in plain, a salt that is not 4 bytes or holds an "X", or an
// empty key. The last byte of the key and of the salt are never used (see the wrap rule).
std::optional<std::string> encipher_stored_text(std::string_view plain, std::string_view key,
                                                std::string_view salt);

}  // namespace pravex
