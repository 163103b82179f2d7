// Files reach the tool by a drop on the window or through the open-file dialog. A file dropped by
// OLE or chosen in the dialog goes into the path box and runs the tasks at once; one that comes by
// the shell's WM_DROPFILES message, which any process at the shell's level can send, only fills the
// path box, and the run waits for the user's click.
#include <windows.h>
#include <shellapi.h>

#include <deque>

#include "intake/drop_report.h"
#include "intake/drop_route_win32.h"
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

// Every intake writes the path box here: the target alone, and beside it the arguments a run
// starts it with (a shortcut's; none for anything else).
void set_target(MainWindow& window, const std::string& path, const std::string& arguments) {
  set_window_text(window.control(ids::kPathBox), path);
  window.arguments = arguments;
  window.arguments_for = path;
}

struct PendingDrop {
  std::vector<IntakeName> names;
  bool runs_tasks;  // false: the shell's message route, which only fills the path box
};
std::deque<PendingDrop> g_pending_drops;

void queue_drop(std::vector<IntakeName> names, bool runs_tasks) {
  g_pending_drops.push_back(PendingDrop{std::move(names), runs_tasks});
  PostMessageA(main_window().window, kTakeInDropMessage, 0, 0);
}

void queue_running_drop(const std::vector<IntakeName>& names) { queue_drop(names, true); }
void queue_filling_drop(const std::vector<IntakeName>& names) { queue_drop(names, false); }

std::string result_text(MainWindow& window) { return window_text(window.control(ids::kResultBox)); }

// Each file of a drop is taken in alone, in drop order, and its report is kept: the result box ends
// with every file's report, each under the file's name.
void take_in_and_run(MainWindow& window, const std::vector<IntakeName>& names) {
  std::vector<FileReport> reports;
  for (const IntakeName& name : names) {
    if (name.wide.empty() && name.ansi.empty()) continue;
    take_in_files(
        {name}, [&window](const std::string& text) { take_in_file(window, text); },
        [&window](const std::string& text) { show_refusal(window, text); });
    reports.push_back(FileReport{name.ansi, result_text(window)});
  }
  if (reports.size() > 1) set_window_text(window.control(ids::kResultBox), compose_drop_report(reports));
}

// The path box holds one target, so only the drop's first file is taken; nothing runs.
void take_in_without_running(MainWindow& window, const std::vector<IntakeName>& names) {
  if (names.empty()) return;
  set_window_text(window.control(ids::kResultBox), "");
  take_in_files(
      {names.front()},
      [&window](const std::string& text) {
        const IntakeText taken = intake_text(text);
        set_target(window, taken.path.value_or(""), taken.arguments);
        show_refusal(window, taken.path ? kPressExecuteText : taken.refusal);
      },
      [&window](const std::string& text) { show_refusal(window, text); });
}

// While a run waits for a command, the window still serves messages; a file taken in then would
// rewrite the path box under the run, so it waits in the queue until the run has ended.
void take_in_next_drop() {
  if (g_pending_drops.empty()) return;
  if (task_running()) {
    when_no_task_runs([] { PostMessageA(main_window().window, kTakeInDropMessage, 0, 0); });
    return;
  }
  const PendingDrop drop = std::move(g_pending_drops.front());
  g_pending_drops.pop_front();
  MainWindow& window = main_window();
  if (drop.runs_tasks) {
    take_in_and_run(window, drop.names);
  } else {
    take_in_without_running(window, drop.names);
  }
}

}  // namespace

void take_in_file(MainWindow& window, const std::string& text) {
  if (task_running()) {
    queue_running_drop({IntakeName{text, true, {}}});
    return;
  }
  set_window_text(window.control(ids::kResultBox), "");
  const IntakeText taken = intake_text(text);
  if (!taken.path) {
    // A shortcut that is unreadable, or names what the code page cannot hold, leaves no target:
    // nothing is written and nothing is started.
    set_target(window, "", "");
    show_refusal(window, taken.refusal);
    return;
  }
  set_target(window, *taken.path, taken.arguments);
  run_tasks_on_window(window);
}

void choose_file(MainWindow& window) {
  set_window_text(window.control(ids::kResultBox), "");
  static OpenFileDialog dialog;  // keeps the chosen name between uses
  const IntakeName name = dialog.choose(window.window);
  if (name.ansi.empty() && name.wide.empty()) return;
  if (task_running()) {  // the dialog was opened while a run waited for a command
    queue_running_drop({name});
    return;
  }
  take_in_files(
      {name},
      [&window](const std::string& text) {
        set_target(window, text, "");
        run_tasks_on_window(window);
      },
      [&window](const std::string& text) { show_refusal(window, text); });
}

void register_file_drops(MainWindow& window) {
  register_file_drops(window.window, drop_route_for_this_process(), queue_running_drop);
}

bool handle_intake_message(HWND window, UINT message, WPARAM wparam, LRESULT& result) {
  switch (message) {
    case WM_DROPFILES:
      handle_drop_files(reinterpret_cast<HDROP>(wparam), queue_filling_drop);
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
