#include "network/network_step_win32.h"

#include "firewall/firewall_win32.h"
#include "registry/registry_views_win32.h"
#include "sysinfo/date_time_text_win32.h"
#include "tasks/task_runner_win32.h"
#include "tasks/version_record_win32.h"

namespace pravex {

namespace {

constexpr int kLocalMachine = 4;

}  // namespace

std::string SystemNetworkOperations::product_name(const std::string& path) {
  return version_string(path, "ProductName");
}

bool SystemNetworkOperations::firewall_enabled() { return pravex::firewall_enabled(); }

// A service that does not start shows in the rule command, which then fails and is reported.
void SystemNetworkOperations::start_firewall_service() { firewall_service(true); }

bool SystemNetworkOperations::add_block_rule(const std::string& rule_name, const std::string& path) {
  return pravex::add_block_rule(rule_name, path);
}

bool SystemNetworkOperations::delete_block_rule(const std::string& rule_name) {
  return pravex::delete_block_rule(rule_name);
}

std::string SystemNetworkOperations::date_time_text() { return pravex::date_time_text(std::nullopt, 0, 0); }

bool SystemNetworkOperations::write_record(const std::string& rule_name, const std::string& data) {
  return write_record_value(kLocalMachine, kRecordKey, rule_name, data);
}

void run_tasks(TaskWindow& window, NetworkWindow& lists) {
  const NetworkStepHook step = [&lists](TaskWindow& task_window, const std::string& path, bool no_network) {
    SystemNetworkOperations network;
    network_step(task_window, lists, network, path, no_network);
  };
  run_tasks(window, step);
}

}  // namespace pravex
