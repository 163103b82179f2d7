#include "tasks/version_record_win32.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace pravex {

namespace {

struct Translation {
  WORD language;
  WORD code_page;
};

std::string first_string_table(const std::vector<char>& block) {
  void* found = nullptr;
  UINT length = 0;
  if (!::VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &found, &length) ||
      length < sizeof(Translation)) {
    return "040904E4";
  }
  const auto* translation = static_cast<const Translation*>(found);
  char table[9] = {};
  std::snprintf(table, sizeof table, "%04X%04X", translation->language, translation->code_page);
  return table;
}

}  // namespace

std::string version_string(const std::string& path, const char* field) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<char> block(size);
  if (!::GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return {};
  const std::string query = "\\StringFileInfo\\" + first_string_table(block) + "\\" + field;
  void* found = nullptr;
  UINT length = 0;
  if (!::VerQueryValueA(block.data(), query.c_str(), &found, &length) || !found || length == 0) return {};
  // The length may or may not count the terminating zero; the text ends at the first zero either way.
  const auto* text = static_cast<const char*>(found);
  return std::string(text, strnlen(text, length));
}

}  // namespace pravex
