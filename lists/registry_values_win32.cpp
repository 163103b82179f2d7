#include "lists/registry_values_win32.h"

#include <windows.h>

#include <algorithm>

#include "base/win32_handles.h"
#include "registry/registry_views_win32.h"

namespace pravex {

namespace {

constexpr int kCurrentConfig = 2;
constexpr int kCurrentUser = 3;
constexpr const char* kCurrentConfigPath = "SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current";
// Retries of one index whose value grew between the size query and the read.
constexpr int kGrowthRetries = 8;

// The key the last enumeration opened; it stays open until the next one.
UniqueHkey g_enumerated_key;

bool open_below(HKEY parent, const std::string& path, REGSAM mask, UniqueHkey& key) {
  return ::RegOpenKeyExA(parent, path.c_str(), 0, mask, key.put()) == ERROR_SUCCESS;
}

bool open_enumeration_key(int root, const std::string& path, REGSAM mask, UniqueHkey& key) {
  if (root == kCurrentUser) {
    UniqueHkey user;
    return ::RegOpenCurrentUser(mask, user.put()) == ERROR_SUCCESS && open_below(user.get(), path, mask, key);
  }
  if (root == kCurrentConfig) {
    UniqueHkey config;
    return open_below(HKEY_LOCAL_MACHINE, kCurrentConfigPath, mask, config) &&
           open_below(config.get(), path, mask, key);
  }
  const HKEY root_handle = root_key(root);
  return root_handle && open_below(root_handle, path, mask, key);
}

struct Buffers {
  std::vector<char> name;
  std::vector<char> data;
};

// Sized from what the key reports. The longest name is counted in UTF-16 units, and one of them can
// take two bytes in the ANSI code page, so the name buffer is twice as long.
void size_buffers(HKEY key, Buffers& buffers) {
  DWORD longest_name = 0;
  DWORD largest_data = 0;
  ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest_name,
                     &largest_data, nullptr, nullptr);
  buffers.name.resize(std::max<std::size_t>(buffers.name.size(), longest_name * 2 + 2));
  buffers.data.resize(std::max<std::size_t>(buffers.data.size(), largest_data + 2));
}

std::vector<RegistryValue> enumerate_open_key(HKEY key) {
  std::vector<RegistryValue> values;
  Buffers buffers;
  size_buffers(key, buffers);
  int retries = 0;
  for (DWORD index = 0;;) {
    DWORD name_length = static_cast<DWORD>(buffers.name.size());
    DWORD data_length = static_cast<DWORD>(buffers.data.size());
    DWORD type = 0;
    const LONG status = ::RegEnumValueA(key, index, buffers.name.data(), &name_length, nullptr, &type,
                                        reinterpret_cast<BYTE*>(buffers.data.data()), &data_length);
    if (status == ERROR_MORE_DATA && retries++ < kGrowthRetries) {
      buffers.name.resize(buffers.name.size() * 2);
      buffers.data.resize(std::max<std::size_t>(buffers.data.size() * 2, data_length + 2));
      size_buffers(key, buffers);
      continue;
    }
    if (status != ERROR_SUCCESS) break;
    values.push_back(
        {type, std::string(buffers.name.data(), name_length),
         std::string(buffers.data.data(), std::min<std::size_t>(data_length, buffers.data.size()))});
    retries = 0;
    ++index;
  }
  return values;
}

}  // namespace

std::vector<RegistryValue> read_registry_values(int root, const std::string& key_path) {
  g_enumerated_key.reset();
  if (!open_enumeration_key(root, key_path, current_registry_access().read_mask, g_enumerated_key)) return {};
  return enumerate_open_key(g_enumerated_key.get());
}

std::string enumerate_registry_values(int root, const std::string& key_path) {
  return compose_value_lines(read_registry_values(root, key_path));
}

}  // namespace pravex
