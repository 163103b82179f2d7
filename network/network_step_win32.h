// The network step bound to the system: version resource, firewall, netsh and the blocked-program
// records in the registry.
#pragma once

#include <string>

#include "network/network_step.h"
#include "tasks/task_runner.h"
#include "tasks/task_runner_win32.h"

namespace pravex {

class SystemNetworkOperations : public NetworkOperations {
 public:
  std::string product_name(const std::string& path) override;
  bool firewall_enabled() override;
  void start_firewall_service() override;
  bool add_block_rule(const std::string& rule_name, const std::string& path) override;
  bool delete_block_rule(const std::string& rule_name, const std::string& path) override;
  std::optional<bool> block_rule_exists(const std::string& rule_name) override;
  std::vector<BlockedRecord> blocked_records() override;
  std::string date_time_text() override;
  bool write_program(const std::string& rule_name, const std::string& path) override;
  bool write_record(const std::string& rule_name, const std::string& data) override;
  void forget_record(const std::string& rule_name) override;
  std::string enforcement_notes() override;
};

// The records under the record key, each with the program stored beside it.
std::vector<BlockedRecord> read_blocked_records();
// The program stored beside the record named rule_name; nothing for a record without one.
std::optional<std::string> recorded_program(const std::string& rule_name);
// Removes the record named rule_name and the program stored beside it.
bool delete_record_and_program(const std::string& rule_name);
// Removes only the program stored beside the record named rule_name.
void forget_program(const std::string& rule_name);

// The network step over the real system, reaching the list panel and the result box's colour
// through `lists`: what the task runner's operations call at the end of a run.
NetworkStepHook network_step_hook(NetworkWindow& lists);

// The task runner with the network step bound in: what the execute button and file intake call. The
// network step reaches the list panel and the result box's colour through `lists`.
void run_tasks(TaskWindow& window, NetworkWindow& lists);

}  // namespace pravex
