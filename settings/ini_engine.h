// The tool's own INI reader and writer over the deciphered bytes of a settings file, and the
// naming rules for that file. No system calls: the file layer reads, deciphers and writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pravex {

// The one section the tool keeps its settings in.
inline constexpr char kSettingsSection[] = "配置";

// The value of `key` in `section`, or `default_text` when the section or key is missing.
// A section line matches without regard to ASCII case and is not trimmed; a key line must
// split at "=" into exactly two pieces; the value comes back untrimmed.
std::string ini_read_text(std::string_view plain, std::string_view section, std::string_view key,
                          std::string_view default_text);

// The whole new text with `key` set to `value` in `section`, or nothing when section, key or
// value is blank, is not well-formed GBK, or holds a line break or an end byte, and when the key
// has blanks around it or begins with "[" (the reader would never find such a key again). A found key line
// keeps its first piece byte for byte; a missing key goes before the next section line or at the end of the
// readable text; a missing section is appended. A 0 or 0x1A byte ends the readable text: it and every byte
// after it are kept as they are, behind whatever is written.
std::optional<std::string> ini_write_text(std::string_view plain, std::string_view section,
                                          std::string_view key, std::string_view value);

// True when text holds a backslash as a character of its own, not as a GBK trail byte.
bool has_backslash(std::string_view text);

// A file named without any backslash lives in the Windows directory; the empty text when the folder
// or the name is not well-formed GBK.
std::string windows_relative_path(const std::string& file, std::string_view windows_directory);

// The settings file "配置.ini" in the Documents folder; the bare name when the folder is unknown or
// is not well-formed GBK.
std::string settings_path_in(std::string_view documents_folder);

}  // namespace pravex
