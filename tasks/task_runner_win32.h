// The task runner bound to the real operations: layer entries in the registry, elevated start.
#pragma once

#include "tasks/network_step.h"
#include "tasks/task_runner.h"

namespace pravex {

// What the execute button and file intake call. A call made while a task runs does nothing;
// task_running() (task_runner.h) tells the window whether one does.
// The network step reaches the list panel and the result box's colour through `lists`.
void run_tasks(TaskWindow& window, NetworkWindow& lists);

}  // namespace pravex
