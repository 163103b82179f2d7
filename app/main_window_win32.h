// The main window: built from the layout table, its controls reachable by id or layout name.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "app/main_layout_win32.h"
#include "base/win32_handles.h"

namespace pravex {

struct MainWindow {
  HWND window = nullptr;
  std::array<HWND, kMainControls.size()> controls{};
  UniqueHgdiobj font;
  UniqueHmenu menu_bar;  // hidden: holds the two popup menus, never attached to the window
  HMENU list_menu = nullptr;
  HMENU more_menu = nullptr;
  HWND tooltip = nullptr;
  int list_mode = 0;  // 0 none, 1 user entries, 2 DEP entries, 3 blocked programs
  // The arguments of the shortcut that put `arguments_for` into the path box; "运行程序" starts
  // that program with them, and no other.
  std::string arguments;
  std::string arguments_for;

  HWND control(int id) const;
  const ControlRow* row_of(int id) const;
};

// The one main window of the process; its window procedure and handlers reach it here.
MainWindow& main_window();

// Builds the window and every control, hidden; returns false when the window cannot be made.
bool create_main_window(HINSTANCE instance);

// Sets a child's height keeping its position and width.
void set_control_height(HWND control, int height);

}  // namespace pravex
