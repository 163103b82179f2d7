// The registry value enumeration behind the three lists, and the value operations their removals
// use. Values are found by their exact UTF-16 names: the ANSI functions bend names that the code
// page cannot hold, and a bent name finds no value, or another one.
#pragma once

#include <string>
#include <vector>

#include "lists/permission_lists.h"
#include "lists/value_lines.h"

namespace pravex {

// Every value under key_path below the root (root numbers as in registry_views_win32.h), in the
// order the registry enumerates them, with their exact names. Read with read access only, in the
// view the layer writer and the records use. Not complete when some value could not be read.
ValueListing read_registry_listing(int root, const std::string& key_path);
std::vector<RegistryValue> read_registry_values(int root, const std::string& key_path);

// The same as value lines ("type|name|data\r\n").
std::string enumerate_registry_values(int root, const std::string& key_path);

// One value by its exact name, in the same view: its data as text up to the first zero (nothing
// when it cannot be read), stored as REG_SZ text, or deleted.
std::optional<std::string> read_value_text(int root, const std::string& key_path, const std::u16string& name);
bool write_value_text(int root, const std::string& key_path, const std::u16string& name,
                      const std::string& text);
bool delete_value(int root, const std::string& key_path, const std::u16string& name);

// Wide text of ANSI (code page) text, and the code page's rendering of wide text.
std::u16string wide_text(const std::string& text);
std::string ansi_text(const std::u16string& text);

}  // namespace pravex
