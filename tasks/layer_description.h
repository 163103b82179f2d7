// Reading a stored layer string back as a Chinese description, and the root names that a full key
// path may start with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pravex {

// Where the user entries live, as one full key path; the value name is the program's path.
inline constexpr const char* kUserLayersFullPath =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";

// Parts between single ASCII spaces: empty parts between two spaces stay, an empty part at the end
// is dropped, an empty text has none.
std::vector<std::string_view> split_at_spaces(std::string_view text);

// For each known token in the table's order (RUNASADMIN, HIGHDPIAWARE, WIN95 ... WIN8RTM), its
// phrase once for every part that equals it exactly. Unknown, lower-case and "~" parts add nothing.
std::string describe_layer_string(std::string_view layer_string);

// What a list shows of a stored layer value, so that the user sees what removing it deletes: the
// phrases of describe_layer_string, then every other token as written, each followed by a space.
// A "~" marker is no permission and is not named.
std::string describe_layer_tokens(std::string_view layer_string);

// A full key path split at its first backslash: the root number (1 HKEY_CLASSES_ROOT,
// 2 HKEY_CURRENT_CONFIG, 3 HKEY_CURRENT_USER, 4 HKEY_LOCAL_MACHINE, 5 HKEY_USERS) of the root name,
// compared in upper case, and the sub-key path after it. Root 0 when the name is not one of the five
// long names (short forms such as HKLM are not) or there is no backslash.
struct KeyPath {
  int root = 0;
  std::string sub_key;
};
KeyPath split_key_path(std::string_view full_path);

}  // namespace pravex
