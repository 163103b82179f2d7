#include "network/unblocking.h"

#include "firewall/netsh_commands.h"

namespace pravex {

UnblockOutcome unblock_program(const std::string& rule_name, UnblockOperations& ops) {
  // "delete rule name=all" would remove every outbound rule on the machine: only the record goes.
  if (is_every_rule_name(rule_name)) return {kKeywordRecordText, ops.delete_record(rule_name)};
  // netsh takes no rule without a name, so such a record never had one.
  if (netsh_rule_name(rule_name).empty()) return {kUnblockedText, ops.delete_record(rule_name)};
  const std::string program = ops.recorded_program(rule_name).value_or(std::string());
  // A stopped service makes netsh fail as if no rule existed, and the rule blocks again once the
  // service runs: only a running firewall's "no such rule" lets the record go.
  const bool running = ops.firewall_running();
  if (ops.delete_block_rule(rule_name, program)) return {kUnblockedText, ops.delete_record(rule_name)};
  // A rule removed by hand makes every delete fail; netsh itself says whether one is left.
  if (running && ops.block_rule_exists(rule_name) == false) {
    return {kUnblockedText, ops.delete_record(rule_name)};
  }
  return {kUnblockFailedText, false};
}

void remove_blocked_program(ListWindow& window, ListSystem& system, UnblockOperations& ops,
                            const std::string& rule_name) {
  window.set_result(unblock_program(rule_name, ops).text);
  fill_blocked_list(window, system);
}

RemoveBlocked blocked_removal(ListWindow& window, ListSystem& system, UnblockOperations& ops) {
  return [&window, &system, &ops](const std::string& rule_name) {
    remove_blocked_program(window, system, ops, rule_name);
  };
}

}  // namespace pravex
