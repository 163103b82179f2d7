/*
 * Wraps registry writes, deletes and reads so each opens its key with the masks of
 * current_registry_access, which asks Windows again on every call whether it is 64-bit and whether
 * this process runs under WOW64. The kernel32 and advapi32 helpers are looked up by name at run
 * time, and most report false when the function is missing. Text writes go through store_text,
 * with file-system redirection off around them for a WOW64 process and registry reflection off
 * around the set in the 64-bit view. Record writes, deletes and reads only open or create the key
 * with their mask.
 */
#include "registry/registry_views_win32.h"

#include "base/win32_handles.h"

namespace pravex {

namespace {

using GetNativeSystemInfoFn = void(WINAPI*)(SYSTEM_INFO*);
using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, BOOL*);
using Wow64DisableFn = BOOL(WINAPI*)(void**);
using Wow64RevertFn = BOOL(WINAPI*)(void*);
using ReflectionKeyFn = LONG(WINAPI*)(HKEY);

// Written only by is_wow64, so it holds the answer of the last call; before any call it is FALSE.
BOOL g_wow64 = FALSE;

// kernel32 stays loaded for the life of the process: its handle is not released.
template <typename Fn>
Fn kernel32_function(const char* name) {
  return lookup_function<Fn>(::GetModuleHandleA("kernel32.dll"), name);
}

// advapi32 is loaded by name on each call; false when the export is missing or the call returns
// anything but ERROR_SUCCESS.
bool call_reflection_function(const char* name, HKEY key) {
  const UniqueHmodule advapi32(::LoadLibraryA("advapi32.dll"));
  const auto function = lookup_function<ReflectionKeyFn>(advapi32.get(), name);
  return function && function(key) == ERROR_SUCCESS;
}

LONG set_value_status(HKEY key, const std::string& name, const std::string& bytes) {
  return ::RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
}

bool set_value(HKEY key, const std::string& name, const std::string& bytes) {
  return set_value_status(key, name, bytes) == ERROR_SUCCESS;
}

// Opens the root in the chosen view, creates the key below it and sets the value.
LONG store_text(HKEY root, const std::string& key, const std::string& name, const std::string& text,
                const RegistryAccess& access) {
  UniqueHkey opened_root;
  LONG status = ::RegOpenKeyExA(root, "", 0, access.write_mask, opened_root.put());
  if (status != ERROR_SUCCESS) return status;
  UniqueHkey sub_key;
  // RegCreateKeyExA opens the key when it already exists, so repeated writes reuse it.
  status = ::RegCreateKeyExA(opened_root.get(), key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             access.write_mask, nullptr, sub_key.put(), nullptr);
  if (status != ERROR_SUCCESS) return status;
  // Reflection is switched only in the 64-bit view and switched back after the set whatever the
  // set returned; neither switch's result is checked.
  if (access.view_64) disable_key_reflection(sub_key.get());
  // The zero is appended here, so the stored length is the text length plus one: "abc" stores 4
  // bytes.
  status = set_value_status(sub_key.get(), name, text + '\0');
  if (access.view_64) enable_key_reflection(sub_key.get());
  return status;
}

}  // namespace

bool is_windows_64() {
  const auto get_native_system_info = kernel32_function<GetNativeSystemInfoFn>("GetNativeSystemInfo");
  // Without GetNativeSystemInfo the Windows is taken as 32-bit.
  if (!get_native_system_info) return false;
  SYSTEM_INFO info = {};
  get_native_system_info(&info);
  return is_64bit_windows_architecture(info.wProcessorArchitecture);
}

bool is_wow64() {
  if (const auto is_wow64_process = kernel32_function<IsWow64ProcessFn>("IsWow64Process")) {
    // The success of IsWow64Process is not checked; the answer is read from g_wow64 afterwards.
    is_wow64_process(::GetCurrentProcess(), &g_wow64);
  }
  return g_wow64 != FALSE;
}

bool disable_fs_redirection(void** saved) {
  const auto disable = kernel32_function<Wow64DisableFn>("Wow64DisableWow64FsRedirection");
  return disable && disable(saved);
}

bool revert_fs_redirection(void* saved) {
  const auto revert = kernel32_function<Wow64RevertFn>("Wow64RevertWow64FsRedirection");
  return revert && revert(saved);
}

bool disable_key_reflection(HKEY key) { return call_reflection_function("RegDisableReflectionKey", key); }

bool enable_key_reflection(HKEY key) { return call_reflection_function("RegEnableReflectionKey", key); }

HKEY root_key(int root) {
  switch (root) {
    case 1: return HKEY_CLASSES_ROOT;
    case 2: return HKEY_CURRENT_CONFIG;
    case 3: return HKEY_CURRENT_USER;
    case 4: return HKEY_LOCAL_MACHINE;
    case 5: return HKEY_USERS;
    default: return nullptr;
  }
}

// Nothing is cached: each registry operation asks both questions again.
RegistryAccess current_registry_access() { return registry_access(is_windows_64(), is_wow64()); }

LONG write_registry_value_status(int root, const std::string& key, const std::string& name,
                                 const std::string& text) {
  const HKEY root_handle = root_key(root);
  if (!root_handle) return ERROR_INVALID_HANDLE;
  const RegistryAccess access = current_registry_access();
  // Redirection is off only for the length of this write, and only on this thread.
  void* saved = nullptr;
  // If redirection cannot be turned off, the write is not attempted.
  if (access.switch_fs_redirection && !disable_fs_redirection(&saved)) return ERROR_GEN_FAILURE;
  const LONG status = store_text(root_handle, key, name, text, access);
  // Reverted only when it was switched off above, so saved always holds what the disable call
  // stored.
  if (access.switch_fs_redirection) revert_fs_redirection(saved);
  return status;
}

bool write_registry_value(int root, const std::string& key, const std::string& name,
                          const std::string& text) {
  return write_registry_value_status(root, key, name, text) == ERROR_SUCCESS;
}

LONG delete_registry_value_status(int root, const std::string& key, const std::string& name) {
  const HKEY root_handle = root_key(root);
  if (!root_handle) return ERROR_INVALID_HANDLE;
  UniqueHkey opened;
  // Carries the same view bit as the write mask, so the delete looks where write_registry_value
  // stored.
  const LONG opened_status =
      ::RegOpenKeyExA(root_handle, key.c_str(), 0, current_registry_access().all_access_mask, opened.put());
  if (opened_status != ERROR_SUCCESS) return opened_status;
  return ::RegDeleteValueA(opened.get(), name.c_str());
}

bool delete_registry_value(int root, const std::string& key, const std::string& name) {
  return delete_registry_value_status(root, key, name) == ERROR_SUCCESS;
}

bool write_record_value(int root, const std::string& key, const std::string& name, const std::string& data) {
  const HKEY root_handle = root_key(root);
  if (!root_handle) return false;
  UniqueHkey opened;
  // all_access_mask carries the same view bit as the writes, so records land in the view the
  // deletes search; unlike store_text, no redirection or reflection is switched here.
  if (::RegCreateKeyExA(root_handle, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        current_registry_access().all_access_mask, nullptr, opened.put(),
                        nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // data is stored with its own length; a caller that wants a terminating zero must include it.
  return set_value(opened.get(), name, data);
}

namespace {

bool open_for_reading(int root, const std::string& key, UniqueHkey& opened) {
  const HKEY root_handle = root_key(root);
  // A root number outside 1 to 5 fails before any registry call.
  return root_handle && ::RegOpenKeyExA(root_handle, key.c_str(), 0, current_registry_access().read_mask,
                                        opened.put()) == ERROR_SUCCESS;
}

std::string up_to_zero(const std::vector<char>& data, DWORD size) {
  const std::string text(data.data(), size);
  // find gives npos when there is no zero and substr then keeps everything; bytes a, b, zero, d
  // with size 4 give "ab".
  return text.substr(0, text.find('\0'));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> read_text_values(int root, const std::string& key) {
  std::vector<std::pair<std::string, std::string>> values;
  UniqueHkey opened;
  if (!open_for_reading(root, key, opened)) return values;
  DWORD longest_name = 0;
  DWORD longest_data = 0;
  // The longest name is counted in characters without its zero, hence the +1 below; the longest
  // data in bytes.
  if (::RegQueryInfoKeyA(opened.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &longest_name, &longest_data, nullptr, nullptr) != ERROR_SUCCESS) {
    return values;
  }
  std::vector<char> name(longest_name + 1);
  std::vector<char> data(longest_data + 1);
  for (DWORD index = 0;; ++index) {
    // RegEnumValueA overwrites both lengths with what it wrote, so they are reset to the buffer
    // sizes on every pass.
    DWORD name_length = static_cast<DWORD>(name.size());
    DWORD data_size = static_cast<DWORD>(data.size());
    const LONG status = ::RegEnumValueA(opened.get(), index, name.data(), &name_length, nullptr, nullptr,
                                        reinterpret_cast<BYTE*>(data.data()), &data_size);
    if (status != ERROR_SUCCESS) break;  // ERROR_NO_MORE_ITEMS at the end
    // name_length excludes the zero, so the name is taken exactly; the data is cut at its first
    // zero.
    values.emplace_back(std::string(name.data(), name_length), up_to_zero(data, data_size));
  }
  return values;
}

std::optional<std::string> read_text_value(int root, const std::string& key, const std::string& name) {
  UniqueHkey opened;
  if (!open_for_reading(root, key, opened)) return std::nullopt;
  DWORD size = 0;
  // The first query learns only the size; the second, given that size, fills the buffer and sets
  // size to the bytes written.
  if (::RegQueryValueExA(opened.get(), name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::vector<char> data(size + 1);
  if (::RegQueryValueExA(opened.get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return up_to_zero(data, size);
}

}  // namespace pravex
