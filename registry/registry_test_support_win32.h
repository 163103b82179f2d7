// Reading the registry back in a chosen view, for the tests of the registry operations.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/win32_handles.h"

namespace pravex::testing_support {

inline constexpr REGSAM kView64 = KEY_WOW64_64KEY;
inline constexpr REGSAM kView32 = KEY_WOW64_32KEY;

struct StoredValue {
  DWORD type = 0;
  std::string bytes;
  bool operator==(const StoredValue& other) const { return type == other.type && bytes == other.bytes; }
};

inline std::optional<StoredValue> read_value(HKEY root, const std::string& key, const std::string& name,
                                             REGSAM view) {
  UniqueHkey opened;
  if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, opened.put()) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExA(opened.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::string bytes(size, '\0');
  if (::RegQueryValueExA(opened.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()),
                         &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  bytes.resize(size);
  return StoredValue{type, bytes};
}

// Bytes the registry holds for a text value, read as UTF-16 (the ANSI query may add a zero of its own).
inline std::optional<DWORD> stored_utf16_size(HKEY root, const std::string& key, const std::string& name,
                                              REGSAM view) {
  UniqueHkey opened;
  if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, opened.put()) != ERROR_SUCCESS)
    return std::nullopt;
  wchar_t wide_name[1024] = {};
  if (!name.empty() && !::MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide_name, 1024))
    return std::nullopt;
  DWORD size = 0;
  if (::RegQueryValueExW(opened.get(), wide_name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return size;
}

// A REG_SZ as write_registry_value stores it: the text and its zero, counted.
inline StoredValue stored_text(const std::string& text) { return {REG_SZ, text + '\0'}; }

// Every value name under the key, byte for byte.
inline std::vector<std::string> value_names(HKEY root, const std::string& key, REGSAM view) {
  std::vector<std::string> names;
  UniqueHkey opened;
  if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, opened.put()) != ERROR_SUCCESS) return names;
  for (DWORD index = 0;; ++index) {
    char name[16384];
    DWORD length = sizeof name;
    if (::RegEnumValueA(opened.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, length);
  }
  return names;
}

inline void delete_value_in_every_view(HKEY root, const std::string& key, const std::string& name) {
  for (REGSAM view : {REGSAM{0}, kView64, kView32}) {
    UniqueHkey opened;
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_SET_VALUE | view, opened.put()) == ERROR_SUCCESS) {
      ::RegDeleteValueA(opened.get(), name.c_str());
    }
  }
}

inline void delete_key_in_every_view(HKEY root, const std::string& key) {
  for (REGSAM view : {kView64, kView32}) ::RegDeleteKeyExA(root, key.c_str(), view, 0);
}

// The prefix kind the test run names ("win10", "win7", "win32"), empty when run by hand.
inline std::string prefix_kind() {
  char kind[32] = {};
  const DWORD length = ::GetEnvironmentVariableA("PRAVEX_PREFIX_KIND", kind, sizeof kind);
  return length < sizeof kind ? std::string(kind, length) : std::string();
}

}  // namespace pravex::testing_support
