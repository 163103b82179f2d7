/*
 * Binds the runner to real system calls: Win32TaskOperations sends each TaskOperations call to the
 * registry, PE-header, DEP and elevation functions, and sends the network step to a hook given by
 * the caller. run_tasks builds one such object on the stack for a single run and hands it to the
 * portable runner.
 */
#include "tasks/task_runner_win32.h"

#include "firewall/firewall_win32.h"
#include "sysinfo/pe_header_win32.h"
#include "tasks/layer_writer_win32.h"

namespace pravex {

namespace {

class Win32TaskOperations : public TaskOperations {
 public:
  explicit Win32TaskOperations(const NetworkStepHook& network_step) : network_step_(network_step) {}

  LayerFailures apply_layers(const std::string& path, bool dep, bool admin, bool no_scaling,
                             int compat_index) override {
    return pravex::apply_layers(path, dep, admin, no_scaling, compat_index);
  }

  DepPolicy dep_policy() override { return dep_policy_of(system_dep_policy()); }

  ImageKind image_kind(const std::string& path) override {
    return pravex::image_kind(read_pe_image_file(path));
  }

  bool run_elevated(const std::string& path, bool use_path, const std::string& parameters) override {
    return pravex::run_elevated(path, use_path, parameters);
  }

  void network_step_and_refresh(TaskWindow& window, const std::string& path, bool no_network) override {
    network_step_(window, path, no_network);
  }

 private:
  // Holds only a reference, so the hook must outlive this object; run_tasks below creates the
  // object inside the call, where the caller's hook is still alive.
  const NetworkStepHook& network_step_;
};

}  // namespace

// Each call builds new operations, so no state is carried from one run to the next.
void run_tasks(TaskWindow& window, const NetworkStepHook& network_step) {
  Win32TaskOperations operations(network_step);
  run_tasks(window, operations);
}

}  // namespace pravex
