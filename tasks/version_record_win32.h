// String fields of a file's version resource.
#pragma once

#include <string>

namespace pravex {

// The field (for example "ProductName" or "FileDescription") from the string table of the first
// translation the resource lists, or of "040904E4" when it lists none; empty when the file, its
// version resource or the field is missing.
std::string version_string(const std::string& path, const char* field);
// The same for a path the code page may not hold; the field comes back in the code page.
std::string version_string(const std::wstring& path, const char* field);

}  // namespace pravex
