#include "tasks/task_runner_win32.h"

#include "firewall/firewall_win32.h"
#include "tasks/layer_writer_win32.h"

namespace pravex {

namespace {

class Win32TaskOperations : public TaskOperations {
 public:
  LayerFailures apply_layers(const std::string& path, bool dep, bool admin, bool no_scaling,
                             int compat_index) override {
    return pravex::apply_layers(path, dep, admin, no_scaling, compat_index);
  }

  bool run_elevated(const std::string& path, bool use_path, const std::string& parameters) override {
    return pravex::run_elevated(path, use_path, parameters);
  }

  // Not built yet: the network block ("禁止连网") and the refresh of the list on show plug in here.
  // Until then a ticked "禁止连网" blocks nothing and no list is refreshed.
  void network_step_and_refresh(TaskWindow&, bool) override {}
};

}  // namespace

void run_tasks(TaskWindow& window) {
  Win32TaskOperations operations;
  run_tasks(window, operations);
}

}  // namespace pravex
