#include "tasks/task_runner.h"

#include <deque>
#include <utility>

#include "base/gbk_text.h"

namespace pravex {

namespace {

constexpr const char* kAddFileFirst = "\r\n 请先添加要执行的文件";
constexpr const char* kEmptyTarget = "\r\n 文件路径为空，未执行任务";
constexpr const char* kGranted = "已赐予该程序以下权限\r\n";
constexpr const char* kRevoked = "已撤销该程序拥有的权限\r\n";
constexpr const char* kDepPhrase = "DEP数据保护 ";
constexpr const char* kAdminPhrase = "管理员权限 ";
constexpr const char* kNoScalingPhrase = "高DPI禁止缩放 ";
constexpr const char* kCompatPhrase = "兼容模式 ";

bool g_task_running = false;
std::deque<std::function<void()>> g_after_task;

struct Choices {
  bool dep, admin, no_scaling, compat, run, no_network;
};

Choices read_choices(TaskWindow& window) {
  return {window.ticked(OptionBox::Dep),       window.ticked(OptionBox::Admin),
          window.ticked(OptionBox::NoScaling), window.ticked(OptionBox::Compat),
          window.ticked(OptionBox::Run),       window.ticked(OptionBox::NoNetwork)};
}

void append_permission_phrases(TaskWindow& window, const Choices& choices) {
  if (choices.dep) window.append_result(kDepPhrase);
  if (choices.admin) window.append_result(kAdminPhrase);
  if (choices.no_scaling) window.append_result(kNoScalingPhrase);
}

std::string failure_line(EntryFailure failure, const char* entry) {
  switch (failure) {
    case EntryFailure::NotStored: return std::string("未能写入") + entry + "\r\n";
    case EntryFailure::NotRemoved: return std::string("未能删除") + entry + "\r\n";
    case EntryFailure::None: break;
  }
  return {};
}

// One line per entry the registry refused, so a report never claims what was not stored.
std::string failure_lines(const LayerFailures& failures) {
  return failure_line(failures.dep_entry, "DEP数据保护设置") +
         failure_line(failures.user_entry, "兼容层设置");
}

// After the report: why a granted DEP exclusion will not work, then what the registry refused.
void append_notes(TaskWindow& window, TaskOperations& ops, const Choices& choices, const std::string& path,
                  const LayerFailures& failures) {
  std::string notes =
      choices.dep ? dep_exclusion_note(ops.dep_policy(), ops.image_kind(path)) : std::string();
  notes += failure_lines(failures);
  if (!notes.empty()) window.append_result("\r\n" + notes);
}

void start_if_asked(TaskWindow& window, TaskOperations& ops, const Choices& choices,
                    const std::string& path) {
  if (choices.run) ops.run_elevated(path, true, window.run_arguments());
}

// The list's selection plus one; a selection that names no mode (nothing selected, or a number no
// entry has, up to the top of the int range) gives 0, so the sum never leaves the mode range.
int compat_index_of(int selection) {
  if (selection < 0 || selection >= kCompatModeCount) return 0;
  return selection + 1;
}

// Each branch answers whether the run goes on to the start, which waits for the network block.
bool run_compat_branch(TaskWindow& window, TaskOperations& ops, const Choices& choices,
                       const std::string& path) {
  window.set_result(kGranted);
  const int compat_index = compat_index_of(window.compat_selection());
  const LayerFailures failures =
      ops.apply_layers(path, choices.dep, choices.admin, choices.no_scaling, compat_index);
  append_permission_phrases(window, choices);
  window.append_result(kCompatPhrase + window.compat_text());
  append_notes(window, ops, choices, path, failures);
  return true;
}

bool run_plain_branch(TaskWindow& window, TaskOperations& ops, const Choices& choices,
                      const std::string& path) {
  const LayerFailures failures = ops.apply_layers(path, choices.dep, choices.admin, choices.no_scaling, 0);
  window.set_result(kGranted);
  append_permission_phrases(window, choices);
  if (!choices.dep && !choices.admin && !choices.no_scaling && !choices.no_network) {
    window.set_result(failures.any() ? failure_lines(failures) : std::string(kRevoked));
    return false;
  }
  append_notes(window, ops, choices, path, failures);
  return true;
}

}  // namespace

TaskScope::TaskScope() : started_(!g_task_running) {
  if (started_) g_task_running = true;
}

TaskScope::~TaskScope() {
  if (!started_) return;
  g_task_running = false;
  // An action may start a task of its own; the ones after it then wait for that one.
  while (!g_task_running && !g_after_task.empty()) {
    std::function<void()> action = std::move(g_after_task.front());
    g_after_task.pop_front();
    action();
  }
}

void when_no_task_runs(std::function<void()> action) {
  if (g_task_running) {
    g_after_task.push_back(std::move(action));
  } else {
    action();
  }
}

bool task_running() { return g_task_running; }

void run_tasks(TaskWindow& window, TaskOperations& ops) {
  const TaskScope scope;
  if (!scope.started()) return;
  window.set_result(std::string());
  const std::string path = window.path_text();
  if (path == kPathPlaceholder) {
    window.set_result(kAddFileFirst);
    return;
  }
  // A shortcut that could not be read leaves an empty path: writing under the unnamed value or
  // starting the tool itself would be wrong, so nothing is done.
  if (trim_blanks(path).empty()) {
    window.set_result(kEmptyTarget);
    return;
  }
  const Choices choices = read_choices(window);
  const bool goes_on = choices.compat ? run_compat_branch(window, ops, choices, path)
                                      : run_plain_branch(window, ops, choices, path);
  // The block comes first: a program started before its rule would have the network meanwhile, and
  // connections it opened then could outlive the rule. A failed block is reported; the program is
  // started all the same, as asked.
  ops.network_step_and_refresh(window, path, choices.no_network);
  if (goes_on) start_if_asked(window, ops, choices, path);
}

}  // namespace pravex
