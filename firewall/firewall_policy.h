// Whether Windows will enforce a rule just added: what the firewall's policy says, and the lines
// that tell the user when it will not. Pure logic, tested natively.
#pragma once

#include <optional>
#include <string>

namespace pravex {

inline constexpr const char* kFirewallOffText = "注意：当前网络的 Windows 防火墙已关闭，此规则暂不生效\r\n";
inline constexpr const char* kGroupPolicyText = "注意：组策略不使用本机防火墙规则，此规则不会生效\r\n";

// Each fact is nothing when the firewall could not be asked (Wine answers E_NOTIMPL).
struct PolicyFacts {
  std::optional<bool> off_in_a_current_profile;
  std::optional<bool> local_rules_overridden;  // Group Policy ignores the machine's own rules
};

// The lines, each ending in CR LF, that follow the success text; empty when nothing is known
// against the rule.
std::string enforcement_notes(const PolicyFacts& facts);

}  // namespace pravex
