#include "network/unblocking.h"

#include "firewall/netsh_commands.h"

namespace pravex {

namespace {

// Unblocking's view of the system: the firewall and the records under the stored record key.
class ListUnblockOperations : public UnblockOperations {
 public:
  // The record is the value of exactly this name, which the rule name shows as the code page bends it.
  ListUnblockOperations(ListSystem& system, const std::u16string& record_name)
      : system_(system), record_name_(record_name) {}
  bool delete_block_rule(const std::string& rule_name) override {
    return system_.delete_block_rule(rule_name);
  }
  std::optional<bool> block_rule_exists(const std::string& rule_name) override {
    return system_.block_rule_exists(rule_name);
  }
  bool delete_record(const std::string&) override {
    const std::string key_path = record_key_path();
    return !key_path.empty() && !record_name_.empty() &&
           system_.delete_value(kRootLocalMachine, key_path, record_name_);
  }

 private:
  ListSystem& system_;
  std::u16string record_name_;
};

}  // namespace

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

void remove_blocked_program(ListWindow& window, ListSystem& system, const std::string& rule_name,
                            const std::u16string& record_name) {
  ListUnblockOperations operations(system, record_name);
  window.set_result(unblock_program(rule_name, operations).text);
  fill_blocked_list(window, system);
}

RemoveBlocked blocked_removal(ListWindow& window, ListSystem& system) {
  return [&window, &system](const std::string& rule_name, const std::u16string& record_name) {
    remove_blocked_program(window, system, rule_name, record_name);
  };
}

}  // namespace pravex
