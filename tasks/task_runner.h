// The task runner: reads the option boxes, gives or takes away the chosen permissions for the program
// in the path box, optionally starts it elevated, and reports in the result box. It sees the window
// and the system only through the two interfaces below, so it runs the same with fakes.
#pragma once

#include <functional>
#include <string>

#include "tasks/dep_note.h"
#include "tasks/layer_string.h"

namespace pravex {

// The path box shows this until a file has been taken in.
inline constexpr const char* kPathPlaceholder = "将文件拖入此处或点…导入文件";

enum class OptionBox { Dep, Admin, NoScaling, Compat, Run, NoNetwork };

// What the runner reads from and writes to the main window.
class TaskWindow {
 public:
  virtual ~TaskWindow() = default;
  virtual std::string path_text() = 0;
  virtual bool ticked(OptionBox box) = 0;
  virtual int compat_selection() = 0;     // 0-based, -1 when nothing is selected
  virtual std::string compat_text() = 0;  // the list's displayed text
  // What "运行程序" starts the program with: the arguments of the shortcut that named it; none for a
  // program named any other way.
  virtual std::string run_arguments() { return {}; }
  virtual void set_result(const std::string& text) = 0;
  virtual void append_result(const std::string& text) = 0;
};

// What the runner does to the system.
class TaskOperations {
 public:
  virtual ~TaskOperations() = default;
  // Stores or removes both layer entries of path; answers which of them could not be.
  virtual LayerFailures apply_layers(const std::string& path, bool dep, bool admin, bool no_scaling,
                                     int compat_index) = 0;
  // The system's DEP policy and what the target's header says: whether a DEP exclusion can work.
  virtual DepPolicy dep_policy() = 0;
  virtual ImageKind image_kind(const std::string& path) = 0;
  virtual bool run_elevated(const std::string& path, bool use_path, const std::string& parameters) = 0;
  // The end of every run past the path checks: the network block of path (the path this run read,
  // whatever the path box shows by now) when "禁止连网" is ticked, then the refresh of the list on show.
  virtual void network_step_and_refresh(TaskWindow& window, const std::string& path, bool no_network) = 0;
};

// One run, on the GUI thread. A call made while another run is under way (re-entered from a message
// pump) does nothing at all.
void run_tasks(TaskWindow& window, TaskOperations& ops);

// True while a task holds a TaskScope, a run of run_tasks included.
bool task_running();

// Calls action once no task runs: at once when none does, else when the running one ends (in the
// order the actions were given). Files taken in during a run wait for its end this way.
void when_no_task_runs(std::function<void()> action);

// Marks a task as running for its lifetime, unless one already runs: then started() is false and
// the caller must do nothing. For other user-started tasks that wait on commands (unblocking).
class TaskScope {
 public:
  TaskScope();
  ~TaskScope();
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;
  bool started() const { return started_; }

 private:
  bool started_;
};

}  // namespace pravex
