/*
 * Builds the notes shown after a rule is added: one fixed line for each fact known to be true.
 */
#include "firewall/firewall_policy.h"

namespace pravex {

std::string enforcement_notes(const PolicyFacts& facts) {
  std::string notes;
  if (facts.off_in_a_current_profile == true) notes += kFirewallOffText;
  if (facts.local_rules_overridden == true) notes += kGroupPolicyText;
  return notes;
}

}  // namespace pravex
