// The task runner bound to the real operations: layer entries in the registry, elevated start.
#pragma once

#include <functional>
#include <string>

#include "tasks/task_runner.h"

namespace pravex {

// The end of every run past the path checks (TaskOperations::network_step_and_refresh). The network
// step lives a floor above the tasks and is handed in from there.
using NetworkStepHook = std::function<void(TaskWindow& window, const std::string& path, bool no_network)>;

// What the execute button and file intake call. A call made while a task runs does nothing;
// task_running() (task_runner.h) tells the window whether one does.
void run_tasks(TaskWindow& window, const NetworkStepHook& network_step);

}  // namespace pravex
