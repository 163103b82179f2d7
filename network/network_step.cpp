#include "network/network_step.h"

#include "firewall/netsh_commands.h"

namespace pravex {

namespace {

void refresh_list_on_show(NetworkWindow& lists) {
  const int mode = lists.list_mode();
  if (mode == kUserEntryList || mode == kDepList || mode == kBlockedList) lists.fill_list(mode);
}

// The text that refuses a rule name netsh cannot be given; empty when the name can be sent.
std::string refusal_of(const std::string& rule_name) {
  if (netsh_rule_name(rule_name).empty()) return kNoRuleNameText;
  if (is_every_rule_name(rule_name)) return kKeywordNameText;
  return {};
}

// A failed or timed-out add may still have left its rule (netsh ended late, or was ended after it
// wrote): take it back, so that no rule of the tool's is ever left without a record.
void take_back_failed_add(NetworkOperations& ops, const std::string& rule_name, const std::string& path) {
  if (ops.block_rule_exists(rule_name) != false) ops.delete_block_rule(rule_name, path);
}

// A rule without its record could never be removed from the list: take it back instead.
bool record_block(NetworkOperations& ops, const std::string& rule_name, const std::string& path) {
  if (ops.write_program(rule_name, path) && ops.write_record(rule_name, ops.date_time_text())) return true;
  ops.forget_record(rule_name);
  ops.delete_block_rule(rule_name, path);
  return false;
}

void block_program(TaskWindow& window, NetworkWindow& lists, NetworkOperations& ops,
                   const std::string& path) {
  lists.fill_list(kBlockedList);
  const std::string product_name = ops.product_name(path);
  if (!ops.firewall_enabled()) ops.start_firewall_service();
  const std::string rule_name = rule_name_for(product_name, path);
  if (const std::string refusal = refusal_of(rule_name); !refusal.empty()) {
    window.set_result(refusal);
    return;
  }
  const std::optional<BlockChoice> choice = choose_block_name(ops.blocked_records(), rule_name, path);
  if (!choice) {
    window.set_result(kBlockFailedText);
    return;
  }
  if (choice->already_blocked) {
    lists.show_result_in_red();
    window.set_result(kAlreadyBlockedText);
    return;
  }
  if (!ops.add_block_rule(choice->name, path)) {
    take_back_failed_add(ops, choice->name, path);
    window.set_result(kBlockFailedText);
    return;
  }
  if (!record_block(ops, choice->name, path)) {
    window.set_result(kBlockFailedText);
    return;
  }
  lists.fill_list(kBlockedList);
  // The success text says what the tool did; the notes after it, what Windows will do with it.
  window.set_result(kBlockedText + ops.enforcement_notes());
}

}  // namespace

void network_step(TaskWindow& window, NetworkWindow& lists, NetworkOperations& ops, const std::string& path,
                  bool no_network) {
  if (no_network) block_program(window, lists, ops, path);
  refresh_list_on_show(lists);
}

}  // namespace pravex
