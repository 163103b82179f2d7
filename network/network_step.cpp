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
  if (lists.list_holds(rule_name)) {
    lists.show_result_in_red();
    window.set_result(kAlreadyBlockedText);
    return;
  }
  if (!ops.add_block_rule(rule_name, path)) {
    window.set_result(kBlockFailedText);
    return;
  }
  // A rule without its record could never be removed from the list: take it back instead.
  if (!ops.write_record(rule_name, ops.date_time_text())) {
    ops.delete_block_rule(rule_name);
    window.set_result(kBlockFailedText);
    return;
  }
  lists.fill_list(kBlockedList);
  window.set_result(kBlockedText);
}

}  // namespace

void network_step(TaskWindow& window, NetworkWindow& lists, NetworkOperations& ops, const std::string& path,
                  bool no_network) {
  if (no_network) block_program(window, lists, ops, path);
  refresh_list_on_show(lists);
}

}  // namespace pravex
