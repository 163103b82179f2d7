// The network step bound to the system: version resource, firewall, netsh and the blocked-program
// records in the registry.
#pragma once

#include <string>

#include "network/network_step.h"
#include "tasks/task_runner.h"

namespace pravex {

class SystemNetworkOperations : public NetworkOperations {
 public:
  std::string product_name(const std::string& path) override;
  bool firewall_enabled() override;
  void start_firewall_service() override;
  bool add_block_rule(const std::string& rule_name, const std::string& path) override;
  bool delete_block_rule(const std::string& rule_name) override;
  std::string date_time_text() override;
  bool write_record(const std::string& rule_name, const std::string& data) override;
};

// The task runner with the network step bound in: what the execute button and file intake call. The
// network step reaches the list panel and the result box's colour through `lists`.
void run_tasks(TaskWindow& window, NetworkWindow& lists);

}  // namespace pravex
