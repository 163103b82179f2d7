#include "tasks/task_runner_win32.h"

#include "firewall/firewall_win32.h"
#include "sysinfo/pe_header_win32.h"
#include "tasks/layer_writer_win32.h"

namespace pravex {

LayerFailures Win32TaskOperations::apply_layers(const std::string& path, bool dep, bool admin,
                                                bool no_scaling, int compat_index) {
  return pravex::apply_layers(path, dep, admin, no_scaling, compat_index);
}

DepPolicy Win32TaskOperations::dep_policy() { return dep_policy_of(system_dep_policy()); }

ImageKind Win32TaskOperations::image_kind(const std::string& path) {
  return pravex::image_kind(read_pe_image_file(path));
}

bool Win32TaskOperations::run_elevated(const std::string& path, bool use_path,
                                       const std::string& parameters) {
  return pravex::run_elevated(path, use_path, parameters);
}

void Win32TaskOperations::network_step_and_refresh(TaskWindow& window, const std::string& path,
                                                   bool no_network) {
  network_step_(window, path, no_network);
}

void run_tasks(TaskWindow& window, const NetworkStepHook& network_step) {
  Win32TaskOperations operations(network_step);
  run_tasks(window, operations);
}

}  // namespace pravex
