// Reading back what the layer writer stored: a program's user entry, described in Chinese, and the
// description from its version resource. Only reads; nothing is written.
#pragma once

#include <string>

#include "base/win32_handles.h"

namespace pravex {

// FileDescription of the file's version resource; empty when the file, the resource or the field is
// missing.
std::string file_description(const std::string& path);

// The phrases of the user entry's known tokens (see describe_layer_string); empty when the entry is
// missing or holds none.
std::string describe_layers(const std::string& path);

// The user entry's data up to its first zero byte; empty when missing.
std::string read_user_layers(const std::string& path);

// The bytes of a value, whatever its type; empty when the key or value cannot be read.
std::string query_value_bytes(const std::string& full_key_path, const std::string& value_name);

// Opens a key given as one text that starts with a long root name ("HKEY_CURRENT_USER\..."), with
// default access and no view flag; no handle when the root name is unknown or the key is missing.
UniqueHkey open_key_by_path(const std::string& full_key_path);

}  // namespace pravex
