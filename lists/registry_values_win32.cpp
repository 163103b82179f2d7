/*
 * Reads, writes and deletes registry values beneath a numeric root, always through the UTF-16 API.
 * Enumeration keeps each value's exact wide name beside its code-page conversion and converts text
 * data to the code page, while other data stays as raw bytes. Roots 2 and 3 are opened specially,
 * and other roots go through root_key. Reads use the current read mask, and writes and deletes use
 * the all-access mask. The key opened by the latest enumeration stays open in a global until the
 * next enumeration replaces it.
 */
#include "lists/registry_values_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "base/win32_handles.h"
#include "base/win32_window_text.h"
#include "registry/registry_views_win32.h"

namespace pravex {

namespace {

constexpr int kCurrentConfig = 2;
constexpr int kCurrentUser = 3;
constexpr const char* kCurrentConfigPath = "SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current";
// Reads of one index whose value keeps growing between the size query and the read; after them the
// list says it is incomplete.
constexpr int kGrowthRetries = 16;
// A value name holds at most 16,383 characters.
constexpr DWORD kLongestValueName = 16383;

// The key the last enumeration opened; it stays open until the next one.
UniqueHkey g_enumerated_key;

const wchar_t* wide_chars(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

bool open_below(HKEY parent, const std::string& path, REGSAM mask, UniqueHkey& key) {
  return ::RegOpenKeyExA(parent, path.c_str(), 0, mask, key.put()) == ERROR_SUCCESS;
}

bool open_key(int root, const std::string& path, REGSAM mask, UniqueHkey& key) {
  // RegOpenCurrentUser opens the hive of the user the calling thread runs as.
  if (root == kCurrentUser) {
    UniqueHkey user;
    return ::RegOpenCurrentUser(mask, user.put()) == ERROR_SUCCESS && open_below(user.get(), path, mask, key);
  }
  if (root == kCurrentConfig) {
    // Root 2 first opens the current hardware profile below HKEY_LOCAL_MACHINE, then the path
    // below that.
    UniqueHkey config;
    return open_below(HKEY_LOCAL_MACHINE, kCurrentConfigPath, mask, config) &&
           open_below(config.get(), path, mask, key);
  }
  const HKEY root_handle = root_key(root);
  // A root that root_key does not know gives a null handle and fails the open.
  return root_handle && open_below(root_handle, path, mask, key);
}

bool is_text_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Text values come as UTF-16 and are shown in the code page, as the ANSI functions would give them;
// other data stays as its bytes.
std::string data_of(DWORD type, const std::vector<BYTE>& data, DWORD length) {
  // Clamps to the buffer so a reported length can never read past it.
  length = std::min<DWORD>(length, static_cast<DWORD>(data.size()));
  if (!is_text_type(type)) return std::string(reinterpret_cast<const char*>(data.data()), length);
  // An odd trailing byte is dropped: 7 bytes give 3 characters. Terminators and REG_MULTI_SZ
  // separators are kept.
  std::u16string text(length / 2, u'\0');
  std::memcpy(text.data(), data.data(), text.size() * 2);
  return ansi_text(text);
}

ValueListing enumerate_open_key(HKEY key) {
  ValueListing listing;
  DWORD longest_data = 0;
  ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &longest_data, nullptr, nullptr);
  // Room for the longest possible name plus its terminator; name_length comes back without the
  // terminator.
  std::vector<wchar_t> name(kLongestValueName + 1);
  std::vector<BYTE> data(longest_data + 2);
  int retries = 0;
  for (DWORD index = 0;;) {
    DWORD name_length = static_cast<DWORD>(name.size());
    DWORD data_length = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LONG status =
        ::RegEnumValueW(key, index, name.data(), &name_length, nullptr, &type, data.data(), &data_length);
    if (status == ERROR_MORE_DATA) {
      // The value grew after the key was measured: grow with it, and say so if it never fits.
      if (++retries > kGrowthRetries) {
        listing.complete = false;
        break;
      }
      // Doubles the buffer, or grows it to the reported size plus 2 if that is larger: a 10-byte
      // buffer that needs 30 becomes 32.
      data.resize(std::max<std::size_t>(data.size() * 2, data_length + 2));
      // The same index is read again, because index only advances on success.
      continue;
    }
    if (status == ERROR_NO_MORE_ITEMS) break;
    // Any other error ends the listing, keeps the values read so far and marks the listing
    // incomplete.
    if (status != ERROR_SUCCESS) {
      listing.complete = false;
      break;
    }
    RegistryValue value;
    value.type = type;
    value.wide_name.assign(reinterpret_cast<const char16_t*>(name.data()), name_length);
    value.name = ansi_text(value.wide_name);
    value.data = data_of(type, data, data_length);
    listing.values.push_back(std::move(value));
    // The retry budget counts per value, not per listing.
    retries = 0;
    ++index;
  }
  return listing;
}

}  // namespace

std::u16string wide_text(const std::string& text) {
  const std::wstring wide = wide_from_code_page(text, CP_ACP);
  return std::u16string(wide.begin(), wide.end());
}

std::string ansi_text(const std::u16string& text) {
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  // The first call only measures; passing the length explicitly keeps any terminator out of the
  // count. Empty input or a failure gives an empty string.
  const int length = WideCharToMultiByte(CP_ACP, 0, wide, size, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(std::max(length, 0)), '\0');
  if (length > 0) WideCharToMultiByte(CP_ACP, 0, wide, size, ansi.data(), length, nullptr, nullptr);
  return ansi;
}

ValueListing read_registry_listing(int root, const std::string& key_path) {
  // The previous key is closed first; if the open fails, an empty listing is returned and the
  // global holds no key.
  g_enumerated_key.reset();
  if (!open_key(root, key_path, current_registry_access().read_mask, g_enumerated_key)) return {};
  return enumerate_open_key(g_enumerated_key.get());
}

std::vector<RegistryValue> read_registry_values(int root, const std::string& key_path) {
  return read_registry_listing(root, key_path).values;
}

std::string enumerate_registry_values(int root, const std::string& key_path) {
  return compose_value_lines(read_registry_values(root, key_path));
}

std::optional<std::string> read_value_text(int root, const std::string& key_path,
                                           const std::u16string& name) {
  UniqueHkey key;
  if (!open_key(root, key_path, current_registry_access().read_mask, key)) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExW(key.get(), wide_chars(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  // The second query gets the real buffer size, with 2 spare bytes in case the value grew in
  // between.
  std::vector<BYTE> data(size + 2);
  size = static_cast<DWORD>(data.size());
  if (::RegQueryValueExW(key.get(), wide_chars(name), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  const std::string text = data_of(type, data, size);
  // Cuts at the first NUL, dropping the terminator and, for REG_MULTI_SZ, every string after the
  // first.
  return text.substr(0, text.find('\0'));
}

bool write_value_text(int root, const std::string& key_path, const std::u16string& name,
                      const std::string& text) {
  UniqueHkey key;
  if (!open_key(root, key_path, current_registry_access().all_access_mask, key)) return false;
  // The terminator is included in the byte count: "ab" becomes 3 units, so 6 bytes are written.
  const std::u16string wide = wide_text(text) + u'\0';
  return ::RegSetValueExW(key.get(), wide_chars(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.data()),
                          static_cast<DWORD>(wide.size() * 2)) == ERROR_SUCCESS;
}

bool delete_value(int root, const std::string& key_path, const std::u16string& name) {
  UniqueHkey key;
  if (!open_key(root, key_path, current_registry_access().all_access_mask, key)) return false;
  // The wide name is used as given, so only the value with exactly that name is removed.
  return ::RegDeleteValueW(key.get(), wide_chars(name)) == ERROR_SUCCESS;
}

}  // namespace pravex
