/*
 * Reads one string field from a file's version resource, resolving the version.dll functions from
 * the system directory once per process into function-local statics. It fetches the whole version
 * block, picks the string table named by the first translation entry, and looks up the field
 * there. The found UTF-16 text is converted to the ANSI code page. The narrow-path overload
 * converts its path from the ANSI code page to UTF-16 and forwards. Any function that cannot be
 * resolved makes the result empty.
 */
#include "tasks/version_record_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/system_library_win32.h"
#include "base/win32_window_text.h"

namespace pravex {

namespace {

// version.dll is no known DLL: it is taken from the system directory, never imported by name.
using SizeFunction = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
using InfoFunction = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
using QueryFunction = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);
using QueryFunctionW = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

// Resolved on first call only; when version.dll or the export cannot be found the pointer stays
// null and every later call returns FALSE without touching the block.
BOOL query_value(const void* block, const char* name, void** found, UINT* length) {
  static const auto query = system_function<QueryFunction>(L"version.dll", "VerQueryValueA");
  return query && query(block, name, found, length);
}

struct Translation {
  WORD language;
  WORD code_page;
};

// Builds the eight-hex-digit table name from the first translation entry only. For example,
// language 0x1234 and code page 0x00AB give "123400AB". The fallback name is used when the block
// has no translation list or it is shorter than one entry.
std::string first_string_table(const std::vector<char>& block) {
  void* found = nullptr;
  UINT length = 0;
  if (!query_value(block.data(), "\\VarFileInfo\\Translation", &found, &length) ||
      length < sizeof(Translation)) {
    return "040904E4";
  }
  const auto* translation = static_cast<const Translation*>(found);
  // Eight hex digits plus the terminating zero; snprintf cannot overrun it.
  char table[9] = {};
  std::snprintf(table, sizeof table, "%04X%04X", translation->language, translation->code_page);
  return table;
}

}  // namespace

std::string version_string(const std::string& path, const char* field) {
  return version_string(wide_from_code_page(path, CP_ACP), field);
}

std::string version_string(const std::wstring& path, const char* field) {
  static const auto info_size = system_function<SizeFunction>(L"version.dll", "GetFileVersionInfoSizeW");
  static const auto info = system_function<InfoFunction>(L"version.dll", "GetFileVersionInfoW");
  static const auto query = system_function<QueryFunctionW>(L"version.dll", "VerQueryValueW");
  if (!info_size || !info || !query || path.empty()) return {};
  DWORD ignored = 0;
  // A size of zero means the file is missing or has no version resource, and ends the lookup with
  // an empty result.
  const DWORD size = info_size(path.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<char> block(size);
  if (!info(path.c_str(), 0, size, block.data())) return {};
  const std::string query_text = "\\StringFileInfo\\" + first_string_table(block) + "\\" + field;
  // Widened byte by byte, so only ASCII field names reach the query intact.
  const std::wstring wide_query(query_text.begin(), query_text.end());
  void* found = nullptr;
  UINT length = 0;
  if (!query(block.data(), wide_query.c_str(), &found, &length) || !found || length == 0) return {};
  // The length may or may not count the terminating zero; the text ends at the first zero either way.
  const auto* text = static_cast<const wchar_t*>(found);
  const std::wstring wide(text, wcsnlen(text, length));
  // First call only measures the converted length; the second writes into a string of exactly that
  // size. Characters the code page lacks come back as its default character.
  const int ansi_length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                              0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(std::max(ansi_length, 0)), '\0');
  if (ansi_length > 0)
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), ansi_length,
                        nullptr, nullptr);
  return ansi;
}

}  // namespace pravex
