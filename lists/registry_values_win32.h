// The registry value enumeration behind the three lists.
#pragma once

#include <string>
#include <vector>

#include "lists/value_lines.h"

namespace pravex {

// Every value under key_path below the root (root numbers as in registry_views_win32.h), in the
// order the registry enumerates them. Read with read access only, in the view the layer writer and
// the records use. Empty when the key cannot be opened or holds no values.
std::vector<RegistryValue> read_registry_values(int root, const std::string& key_path);

// The same as value lines ("type|name|data\r\n").
std::string enumerate_registry_values(int root, const std::string& key_path);

}  // namespace pravex
