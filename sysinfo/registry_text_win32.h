// A registry value read as text, as the version naming's fallbacks need it.
#pragma once

#include <windows.h>

#include <string>

namespace pravex {

// REG_SZ as stored, REG_EXPAND_SZ with its environment references expanded; a missing key or value,
// a value of another type or a failed read gives the empty text.
std::string read_registry_text(HKEY root, const char* key_path, const char* value_name);

}  // namespace pravex
