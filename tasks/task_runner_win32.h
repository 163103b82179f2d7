// The task runner bound to the real operations: layer entries in the registry, elevated start.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "tasks/task_runner.h"

namespace pravex {

// The end of every run past the path checks (TaskOperations::network_step_and_refresh). The network
// step lives a floor above the tasks and is handed in from there.
using NetworkStepHook = std::function<void(TaskWindow& window, const std::string& path, bool no_network)>;

// The real operations: layer entries in the registry, DEP facts, elevated start, and the network
// step handed in. Front-ends other than the window build on it so that every one writes the same way.
class Win32TaskOperations : public TaskOperations {
 public:
  explicit Win32TaskOperations(NetworkStepHook network_step) : network_step_(std::move(network_step)) {}
  LayerFailures apply_layers(const std::string& path, bool dep, bool admin, bool no_scaling,
                             int compat_index) override;
  DepPolicy dep_policy() override;
  ImageKind image_kind(const std::string& path) override;
  bool run_elevated(const std::string& path, bool use_path, const std::string& parameters) override;
  void network_step_and_refresh(TaskWindow& window, const std::string& path, bool no_network) override;

 private:
  NetworkStepHook network_step_;
};

// What the execute button and file intake call. A call made while a task runs does nothing;
// task_running() (task_runner.h) tells the window whether one does.
void run_tasks(TaskWindow& window, const NetworkStepHook& network_step);

}  // namespace pravex
