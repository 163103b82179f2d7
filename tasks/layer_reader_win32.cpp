/*
 * Reads a program's user layer entry and its version description, using split_key_path and
 * describe_layer_string. open_key_by_path resolves the key. query_value_bytes asks once for the
 * size and once for the data. read_user_layers cuts the result at the first zero byte.
 */
#include "tasks/layer_reader_win32.h"

#include <algorithm>

#include "registry/registry_views_win32.h"
#include "tasks/layer_description.h"
#include "tasks/version_record_win32.h"

namespace pravex {

std::string file_description(const std::string& path) { return version_string(path, "FileDescription"); }

std::string describe_layers(const std::string& path) { return describe_layer_string(read_user_layers(path)); }

std::string read_user_layers(const std::string& path) {
  const std::string bytes = query_value_bytes(kUserLayersFullPath, path);
  // When there is no zero byte, find gives npos and substr keeps the whole text, so REG_BINARY
  // data without a terminator is read whole.
  return bytes.substr(0, bytes.find('\0'));
}

std::string query_value_bytes(const std::string& full_key_path, const std::string& value_name) {
  const UniqueHkey key = open_key_by_path(full_key_path);
  if (!key) return {};
  DWORD size = 0;
  if (::RegQueryValueExA(key.get(), value_name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return {};
  }
  std::string bytes(size, '\0');
  if (::RegQueryValueExA(key.get(), value_name.c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(bytes.data()), &size) != ERROR_SUCCESS) {
    return {};
  }
  // The value may have shrunk between the two calls.
  bytes.resize(std::min<std::size_t>(size, bytes.size()));
  return bytes;
}

UniqueHkey open_key_by_path(const std::string& full_key_path) {
  const KeyPath path = split_key_path(full_key_path);
  const HKEY root = root_key(path.root);
  UniqueHkey key;
  if (root && ::RegOpenKeyA(root, path.sub_key.c_str(), key.put()) != ERROR_SUCCESS) key.reset();
  return key;
}

}  // namespace pravex
