// The permission lists bound to a real list view and result box, and to the registry, the file
// system and the firewall.
#pragma once

#include <windows.h>

#include <string>

namespace pravex {

struct ListControls {
  HWND list_view = nullptr;   // report view with the columns "文件名称", "文件路径", "文件权限"
  HWND result_box = nullptr;  // the main window's result box
};

void fill_list(const ListControls& controls, int mode);
void remove_selected_permission(const ListControls& controls, int mode);

// Whether something exists at exactly this path; "*" and "?" are not wildcards here.
bool file_exists(const std::string& path);

}  // namespace pravex
