// Files reach the tool by a drop on the window or through the open-file dialog; each one goes
// into the path box and runs the tasks at once.
#include <windows.h>
#include <shellapi.h>

#include <deque>

#include "intake/drop_target_win32.h"
#include "intake/file_intake_win32.h"
#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "intake/open_dialog_win32.h"
#include "app/private_messages.h"
#include "app/startup_hooks_win32.h"
#include "base/win32_window_text.h"
#include "tasks/task_runner.h"

namespace pravex {

namespace {

void show_refusal(MainWindow& window, const std::string& text) {
  set_window_text(window.control(ids::kResultBox), text);
}

std::deque<std::vector<IntakeName>> g_pending_drops;

void queue_drop(const std::vector<IntakeName>& names) {
  g_pending_drops.push_back(names);
  PostMessageA(main_window().window, kTakeInDropMessage, 0, 0);
}

// Each file of a drop is taken in alone, in drop order. While a run waits for a command, the window
// still serves messages; a file taken in then would rewrite the path box under the run, so it waits
// in the queue until the run has ended.
void take_in_next_drop() {
  if (g_pending_drops.empty()) return;
  if (task_running()) {
    when_no_task_runs([] { PostMessageA(main_window().window, kTakeInDropMessage, 0, 0); });
    return;
  }
  const std::vector<IntakeName> names = std::move(g_pending_drops.front());
  g_pending_drops.pop_front();
  MainWindow& window = main_window();
  take_in_files(
      names, [&window](const std::string& text) { take_in_file(window, text); },
      [&window](const std::string& text) { show_refusal(window, text); });
}

}  // namespace

void take_in_file(MainWindow& window, const std::string& text) {
  if (task_running()) {
    queue_drop({IntakeName{text, true, {}}});
    return;
  }
  set_window_text(window.control(ids::kResultBox), "");
  const std::optional<std::string> path = intake_text(text);
  if (!path) {
    // An unreadable shortcut leaves no target: nothing is written and nothing is started.
    set_window_text(window.control(ids::kPathBox), "");
    show_refusal(window, kUnreadableShortcutText);
    return;
  }
  set_window_text(window.control(ids::kPathBox), *path);
  run_tasks_on_window(window);
}

void choose_file(MainWindow& window) {
  set_window_text(window.control(ids::kResultBox), "");
  static OpenFileDialog dialog;  // keeps the chosen name between uses
  const IntakeName name = dialog.choose(window.window);
  if (name.ansi.empty() && name.wide.empty()) return;
  if (task_running()) {  // the dialog was opened while a run waited for a command
    queue_drop({name});
    return;
  }
  take_in_files(
      {name},
      [&window](const std::string& text) {
        set_window_text(window.control(ids::kPathBox), text);
        run_tasks_on_window(window);
      },
      [&window](const std::string& text) { show_refusal(window, text); });
}

void register_file_drops(MainWindow& window) { register_file_drops(window.window, queue_drop); }

bool handle_intake_message(HWND window, UINT message, WPARAM wparam, LRESULT& result) {
  switch (message) {
    case WM_DROPFILES:
      handle_drop_files(reinterpret_cast<HDROP>(wparam), queue_drop);
      break;
    case kTakeInDropMessage:
      take_in_next_drop();
      break;
    case WM_DESTROY:
      revoke_file_drops(window);
      return false;  // the window's own handler still ends the message loop
    default:
      return false;
  }
  result = 0;
  return true;
}

}  // namespace pravex
