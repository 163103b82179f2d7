#include "base/system_library_win32.h"

#include <map>
#include <mutex>
#include <string>

namespace pravex {

namespace {

std::wstring system_directory() {
  wchar_t buffer[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(buffer, length);
}

}  // namespace

bool restrict_dll_search_to_system_directory() {
  using SetDirectories = BOOL(WINAPI*)(DWORD);
  const auto set_directories =
      lookup_function<SetDirectories>(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
  return set_directories && set_directories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

UniqueHmodule load_system_library(const wchar_t* name) {
  const std::wstring folder = system_directory();
  if (folder.empty()) return UniqueHmodule();
  const std::wstring path = folder + L"\\" + name;
  // Its dependencies from the system directory only; releases without that flag refuse it, and
  // there the DLL's own folder (the system directory) is searched first instead.
  HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER) {
    module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return UniqueHmodule(module);
}

HMODULE system_library(const wchar_t* name) {
  static std::mutex guard;
  // Never freed: objects of these libraries (pictures) may outlive any static at exit.
  static std::map<std::wstring, HMODULE> loaded;
  const std::lock_guard<std::mutex> lock(guard);
  auto found = loaded.find(name);
  if (found == loaded.end()) found = loaded.emplace(name, load_system_library(name).release()).first;
  return found->second;
}

}  // namespace pravex
