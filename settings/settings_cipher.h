// The password-protected layer under the settings file: the INI text is never on disk in plain,
// and a wrong password or a damaged file is told apart from a good one.
//
// File format. An empty file holds the empty text. Any other file is
//   bytes 0-3   "PvxS"
//   byte  4     format version, 1
//   bytes 5-12  tag: a 64-bit hash of the plain text keyed by the password, little-endian
//   bytes 13-   the plain text XOR a keystream, byte for byte
// The key is a hash of the password; the keystream is a splitmix64 sequence seeded from the key
// and the tag, so each text gets its own stream (a synthetic nonce). Deciphering recomputes the
// tag over the result and refuses the file when it differs. Not strong cryptography: it keeps the
// text out of sight and detects a wrong password, a changed byte and a cut-off file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pravex {

// The password the tool always uses for its settings file.
inline constexpr char kSettingsPassword[] = "O0O0O";

// The whole file's bytes for `plain` under `password`.
std::string encipher_settings(std::string_view plain, std::string_view password);

// The plain text of a file's bytes, or nothing when the password is wrong or the file damaged.
std::optional<std::string> decipher_settings(std::string_view bytes, std::string_view password);

// ini_read_text over a file's bytes: the empty text, not the default, when the file could not be
// opened (no bytes) or does not decipher with the password.
std::string ini_read_bytes(const std::optional<std::string>& file_bytes, std::string_view password,
                           std::string_view section, std::string_view key, std::string_view default_text);

// ini_write_text over a file's bytes (empty for a missing file): the new file's bytes, or nothing
// when the value is refused or the old file does not decipher, since replacing it would lose it.
std::optional<std::string> ini_write_bytes(std::string_view file_bytes, std::string_view password,
                                           std::string_view section, std::string_view key,
                                           std::string_view value);

// The content a missing settings file starts with, already enciphered with kSettingsPassword.
std::string initial_settings_file();

}  // namespace pravex
