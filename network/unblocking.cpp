#include "network/unblocking.h"

#include "firewall/netsh_commands.h"

namespace pravex {

namespace {

// Unblocking from a list row: the firewall through `firewall`, and the record as the value of exactly
// the row's name, which the rule name shows only as the code page bends it.
class RowUnblockOperations : public UnblockOperations {
 public:
  RowUnblockOperations(UnblockOperations& firewall, ListSystem& system, const std::u16string& record_name)
      : firewall_(firewall), system_(system), record_name_(record_name) {}
  std::optional<std::string> recorded_program(const std::string& rule_name) override {
    return firewall_.recorded_program(rule_name);
  }
  bool firewall_running() override { return firewall_.firewall_running(); }
  bool delete_block_rule(const std::string& rule_name, const std::string& program) override {
    return firewall_.delete_block_rule(rule_name, program);
  }
  std::optional<bool> block_rule_exists(const std::string& rule_name) override {
    return firewall_.block_rule_exists(rule_name);
  }
  bool delete_record(const std::string& rule_name) override {
    const std::string key_path = record_key_path();
    if (key_path.empty() || record_name_.empty() ||
        !system_.delete_value(kRootLocalMachine, key_path, record_name_)) {
      return false;
    }
    forget_program(rule_name);
    return true;
  }
  void forget_program(const std::string& rule_name) override { firewall_.forget_program(rule_name); }

 private:
  UnblockOperations& firewall_;
  ListSystem& system_;
  std::u16string record_name_;
};

}  // namespace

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
                            const std::string& rule_name, const std::u16string& record_name) {
  RowUnblockOperations operations(ops, system, record_name);
  window.set_result(unblock_program(rule_name, operations).text);
  fill_blocked_list(window, system);
}

RemoveBlocked blocked_removal(ListWindow& window, ListSystem& system, UnblockOperations& ops) {
  return [&window, &system, &ops](const std::string& rule_name, const std::u16string& record_name) {
    remove_blocked_program(window, system, ops, rule_name, record_name);
  };
}

}  // namespace pravex
