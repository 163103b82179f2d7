/*
 * SystemUnblockOperations hands each unblocking step straight to a free function of the same
 * purpose, and remove_selected_permission runs the generic list removal with the Win32 window, the
 * Win32 list system and these operations, the blocked list's unblocking bound in through
 * blocked_removal.
 */
#include "network/unblocking_win32.h"

#include "firewall/firewall_win32.h"
#include "network/network_step_win32.h"

namespace pravex {

std::optional<std::string> SystemUnblockOperations::recorded_program(const std::string& rule_name) {
  return pravex::recorded_program(rule_name);
}

bool SystemUnblockOperations::firewall_running() { return firewall_service(true); }

bool SystemUnblockOperations::delete_block_rule(const std::string& rule_name, const std::string& program) {
  return delete_program_block_rule(rule_name, program);
}

std::optional<bool> SystemUnblockOperations::block_rule_exists(const std::string& rule_name) {
  return pravex::block_rule_exists(rule_name);
}

bool SystemUnblockOperations::delete_record(const std::string& rule_name) {
  return delete_record_and_program(rule_name);
}

void SystemUnblockOperations::forget_program(const std::string& rule_name) {
  pravex::forget_program(rule_name);
}

void remove_selected_permission(const ListControls& controls, int mode) {
  Win32ListWindow window(controls);
  Win32ListSystem system;
  SystemUnblockOperations unblocking;
  // All three objects live only for this one removal.
  remove_selected_permission(window, system, mode, blocked_removal(window, system, unblocking));
}

}  // namespace pravex
