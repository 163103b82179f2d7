// The list menu's removal bound to a real list view, result box and system, with the blocked list's
// unblocking handed to the lists from here.
#pragma once

#include "lists/permission_lists_win32.h"
#include "network/unblocking.h"

namespace pravex {

// Unblocking against the firewall and the records under HKEY_LOCAL_MACHINE.
class SystemUnblockOperations : public UnblockOperations {
 public:
  std::optional<std::string> recorded_program(const std::string& rule_name) override;
  bool firewall_running() override;
  bool delete_block_rule(const std::string& rule_name, const std::string& program) override;
  std::optional<bool> block_rule_exists(const std::string& rule_name) override;
  bool delete_record(const std::string& rule_name) override;
  void forget_program(const std::string& rule_name) override;
};

void remove_selected_permission(const ListControls& controls, int mode);

}  // namespace pravex
