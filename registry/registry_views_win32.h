// Registry writes and deletes in the right view on 64-bit Windows, and the WOW64 controls they use.
// Every WOW64 function is looked up at run time, so the tool also runs where they are missing.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "registry/registry_access.h"

namespace pravex {

bool is_windows_64();
// Also keeps the answer as the process-wide WOW64 flag, which stays as it was without IsWow64Process.
bool is_wow64();
bool disable_fs_redirection(void** saved);
bool revert_fs_redirection(void* saved);
bool disable_key_reflection(HKEY key);
bool enable_key_reflection(HKEY key);

// Root numbers: 1 HKEY_CLASSES_ROOT, 2 HKEY_CURRENT_CONFIG, 3 HKEY_CURRENT_USER, 4 HKEY_LOCAL_MACHINE,
// 5 HKEY_USERS; any other number gives no key.
HKEY root_key(int root);

// The view and masks for this process on this Windows, shared by the three operations below.
RegistryAccess current_registry_access();

// Stores text as REG_SZ with its terminating zero counted in the length.
bool write_registry_value(int root, const std::string& key, const std::string& name, const std::string& text);
// The registry's own answer to the write, so that a refusal for want of rights can be told apart.
LONG write_registry_value_status(int root, const std::string& key, const std::string& name,
                                 const std::string& text);
bool delete_registry_value(int root, const std::string& key, const std::string& name);
// The registry's own answer to the delete: ERROR_FILE_NOT_FOUND tells "nothing there" from a refusal.
LONG delete_registry_value_status(int root, const std::string& key, const std::string& name);
// The values under the key, each name with its data up to the first zero byte (all of it when it
// has none), in the registry's order; empty when the key cannot be opened.
std::vector<std::pair<std::string, std::string>> read_text_values(int root, const std::string& key);
// One value's data up to the first zero byte; nothing when the key or the value is missing.
std::optional<std::string> read_text_value(int root, const std::string& key, const std::string& name);
// Stores the bytes as REG_SZ with exactly their length, no zero added; creates the key when missing.
bool write_record_value(int root, const std::string& key, const std::string& name, const std::string& data);

}  // namespace pravex
