// The benches' list data: 1,000s of programs in the three lists' keys of the prefix they run in
// (one program in ten exists, the rest are gone), and their removal again.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/win32_handles.h"
#include "tasks/layer_string.h"
#include "registry/registry_views_win32.h"

namespace pravex {

inline constexpr const char* kRecordsKey = "SOFTWARE\\Qvmt\\";

inline std::string program_path(const std::string& folder, int i) {
  char name[64];
  std::snprintf(name, sizeof name, "演示程序%05d.exe", i);
  return folder + name;
}

// Every tenth program exists (a hard link to a program with a version resource); the others are
// gone and are drawn grey.
struct Data {
  std::string folder;
  std::vector<std::string> paths;
  std::vector<std::string> rules;
};

inline void set_values(int root, const char* key, const std::vector<std::string>& names, const std::string& text,
                bool remove) {
  UniqueHkey opened;
  const RegistryAccess access = current_registry_access();
  if (RegCreateKeyExA(root_key(root), key, 0, nullptr, 0, access.all_access_mask, nullptr, opened.put(),
                      nullptr) != ERROR_SUCCESS) {
    std::printf("cannot open %s\n", key);
    return;
  }
  const std::string data = text + '\0';
  for (const std::string& name : names) {
    if (remove) {
      RegDeleteValueA(opened.get(), name.c_str());
    } else {
      RegSetValueExA(opened.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                     static_cast<DWORD>(data.size()));
    }
  }
}

inline Data make_data(int count, const std::string& model) {
  Data data;
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  data.folder = std::string(temp) + "Pravex list bench\\";
  CreateDirectoryA(data.folder.c_str(), nullptr);
  for (int i = 0; i < count; ++i) {
    data.paths.push_back(program_path(i % 10 == 0 ? data.folder : "C:\\Pravex 已删除\\", i));
    if (i % 10 == 0 && !CreateHardLinkA(data.paths.back().c_str(), model.c_str(), nullptr)) {
      CopyFileA(model.c_str(), data.paths.back().c_str(), FALSE);
    }
    data.rules.push_back("演示规则" + std::to_string(i));
  }
  set_values(3, kUserLayersKey, data.paths, "RUNASADMIN WIN7RTM", false);
  set_values(4, kMachineLayersKey, data.paths, "DisableNXShowUI", false);
  set_values(4, kRecordsKey, data.rules, "2026年12月12日 19:30:00", false);
  return data;
}

inline void remove_data(const Data& data) {
  set_values(3, kUserLayersKey, data.paths, "", true);
  set_values(4, kMachineLayersKey, data.paths, "", true);
  set_values(4, kRecordsKey, data.rules, "", true);
  for (const std::string& path : data.paths) DeleteFileA(path.c_str());
  RemoveDirectoryA(data.folder.c_str());
}

// A program with a version resource to stand for the listed ones: the test target beside the bench,
// or the bench itself.
inline std::string model_program() {
  char own[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, own, sizeof own);
  std::string model(own);
  model = model.substr(0, model.find_last_of('\\') + 1) + "target_app.exe";
  if (GetFileAttributesA(model.c_str()) == INVALID_FILE_ATTRIBUTES) model = own;
  return model;
}

}  // namespace pravex
