/*
 * Checks enforcement_notes against a table of known and unknown facts, comparing the exact lines
 * and their order.
 */
#include "firewall/firewall_policy.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

TEST(EnforcementNotes, OneLinePerKnownReasonTheRuleWillNotWork) {
  const std::string off = "注意：当前网络的 Windows 防火墙已关闭，此规则暂不生效\r\n";
  const std::string gp = "注意：组策略不使用本机防火墙规则，此规则不会生效\r\n";
  const struct {
    const char* name;
    PolicyFacts facts;
    std::string notes;
  } cases[] = {
      {"enforced", {false, false}, ""},
      {"profile off", {true, false}, off},
      {"group policy override", {false, true}, gp},
      {"both", {true, true}, off + gp},
      {"firewall cannot be asked", {std::nullopt, std::nullopt}, ""},
      {"only the profile known, off", {true, std::nullopt}, off},
  };
  // The case name goes into the failure message, so a failing row can be told apart from the
  // others.
  for (const auto& c : cases) EXPECT_EQ(enforcement_notes(c.facts), c.notes) << c.name;
}

}  // namespace
}  // namespace pravex
