// The firewall's policy read through INetFwPolicy2, whose answers are not localised.
#pragma once

#include <windows.h>
// clang-format off
#include <netfw.h>
// clang-format on

#include "firewall/firewall_policy.h"

namespace pravex {

// The facts from any object with INetFwPolicy2's three getters used here (the system's policy, or
// a fake in the tests). A getter that fails leaves its fact unknown.
template <class Policy>
PolicyFacts read_policy_facts(Policy& policy) {
  PolicyFacts facts;
  LONG current = 0;
  if (SUCCEEDED(policy.get_CurrentProfileTypes(&current))) {
    bool off = false;
    bool unknown = false;
    for (const LONG profile : {NET_FW_PROFILE2_DOMAIN, NET_FW_PROFILE2_PRIVATE, NET_FW_PROFILE2_PUBLIC}) {
      if (!(current & profile)) continue;
      VARIANT_BOOL enabled = VARIANT_TRUE;
      if (FAILED(policy.get_FirewallEnabled(static_cast<NET_FW_PROFILE_TYPE2>(profile), &enabled))) {
        unknown = true;
      } else if (enabled == VARIANT_FALSE) {
        off = true;
      }
    }
    if (off || !unknown) facts.off_in_a_current_profile = off;
  }
  NET_FW_MODIFY_STATE state = NET_FW_MODIFY_STATE_OK;
  if (SUCCEEDED(policy.get_LocalPolicyModifyState(&state))) {
    facts.local_rules_overridden = state == NET_FW_MODIFY_STATE_GP_OVERRIDE;
  }
  return facts;
}

// The facts of this machine's firewall; both unknown when its policy object cannot be made.
PolicyFacts read_policy_facts();

}  // namespace pravex
