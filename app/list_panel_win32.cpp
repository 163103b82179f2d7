// Opening and closing the list panel. The lists themselves are filled by the permission lists.
#include <windows.h>

#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "tasks/task_runner.h"

namespace pravex {

namespace {

bool expanded(const MainWindow& window) {
  RECT rect{};
  GetWindowRect(window.window, &rect);
  return rect.bottom - rect.top == kMainExpandedHeight;
}

void set_panel(MainWindow& window, bool open, int mode) {
  SetWindowPos(window.window, nullptr, 0, 0, kMainWidth, open ? kMainExpandedHeight : kMainCollapsedHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  set_control_height(window.control(ids::kBodyFrame), open ? kBodyExpandedHeight : kBodyCollapsedHeight);
  ShowWindow(window.control(ids::kListPanel), open ? SW_SHOW : SW_HIDE);
  window.list_mode = open ? mode : 0;
}

}  // namespace

void toggle_list(MainWindow& window, int mode) {
  // A command's wait serves messages: a switch then would let the running removal refill the view
  // under another mode, and a later removal would target the wrong key. It waits for the end.
  if (task_running()) {
    when_no_task_runs([&window, mode] { toggle_list(window, mode); });
    return;
  }
  const bool close = expanded(window) && (window.list_mode == 0 || window.list_mode == mode);
  set_panel(window, !close, mode);
  if (!close && mode == 2) show_dep_list_note(window);
  fill_list(window, mode);
}

}  // namespace pravex
