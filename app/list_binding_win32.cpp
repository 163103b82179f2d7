// The permission lists bound to the main window: its list view, its result box and its list mode.
#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "lists/permission_lists_win32.h"
#include "network/unblocking_win32.h"
#include "tasks/task_runner.h"

namespace pravex {

namespace {

ListControls list_controls(const MainWindow& window) {
  return {window.control(ids::kListView), window.control(ids::kResultBox)};
}

}  // namespace

void fill_list(MainWindow& window, int mode) { fill_list(list_controls(window), mode); }

void show_dep_list_note(MainWindow& window) { show_dep_list_note(list_controls(window)); }

// Unblocking waits for netsh while the window serves messages: no run may start meanwhile, and a
// removal asked for during a run does nothing.
void remove_selected_permission(MainWindow& window) {
  const TaskScope scope;
  if (!scope.started()) return;
  remove_selected_permission(list_controls(window), window.list_mode);
}

}  // namespace pravex
