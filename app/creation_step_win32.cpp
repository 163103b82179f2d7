// The one-time set-up of the main window, run after its controls exist and before it is shown.
#include <windows.h>

#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "app/startup_hooks_win32.h"
#include "base/win32_window_text.h"
#include "sysinfo/version_naming.h"
#include "sysinfo/windows_version.h"

namespace pravex {

namespace {

void collapse(MainWindow& window) {
  SetWindowPos(window.window, nullptr, 0, 0, kMainWidth, kMainCollapsedHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  set_control_height(window.control(ids::kBodyFrame), kBodyCollapsedHeight);
}

// "Windows 8" is offered only where the running release knows it.
void trim_compat_list(MainWindow& window) {
  if (offers_windows_8_mode(windows_version_text(false, false, false, false))) return;
  SendMessageA(window.control(ids::kCompatList), CB_DELETESTRING, 7, 0);
}

void show_start_text(MainWindow& window) {
  set_window_text(window.control(ids::kResultBox),
                  "当前系统为 " + windows_version_text(false, false, false, false) +
                      "\r\n本工具非辅助非外挂打包者如何使用与本工具作者无关");
}

// The tool itself runs without Data Execution Prevention where the system lets a process choose.
void turn_off_own_dep() {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  const auto get_policy = lookup_function<UINT(WINAPI*)()>(kernel, "GetSystemDEPPolicy");
  const auto set_policy = lookup_function<BOOL(WINAPI*)(DWORD)>(kernel, "SetProcessDEPPolicy");
  if (get_policy && set_policy && get_policy() >= 2) set_policy(0);
}

}  // namespace

void run_creation_step(MainWindow& window) {
  // The flat skin is drawn by the window's own custom and owner draw, for every control.
  collapse(window);
  trim_compat_list(window);
  show_start_text(window);
  turn_off_own_dep();
  create_settings_file_at_start(window);
  start_settings_restore(window);
  register_file_drops(window);
  start_header_animation(window);
}

}  // namespace pravex
