#include "lists/unblocking.h"

#include "firewall/netsh_commands.h"
#include "lists/permission_lists.h"

namespace pravex {

UnblockOutcome unblock_program(const std::string& rule_name, UnblockOperations& ops) {
  // "delete rule name=all" would remove every outbound rule on the machine: only the record goes.
  if (is_every_rule_name(rule_name)) return {kKeywordRecordText, ops.delete_record(rule_name)};
  // netsh takes no rule without a name, so such a record never had one.
  if (netsh_rule_name(rule_name).empty()) return {kUnblockedText, ops.delete_record(rule_name)};
  if (ops.delete_block_rule(rule_name)) return {kUnblockedText, ops.delete_record(rule_name)};
  // A rule removed by hand makes every delete fail; netsh itself says whether one is left.
  if (ops.block_rule_exists(rule_name) == false) return {kUnblockedText, ops.delete_record(rule_name)};
  return {kUnblockFailedText, false};
}

}  // namespace pravex
