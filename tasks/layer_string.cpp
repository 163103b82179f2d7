#include "tasks/layer_string.h"

#include <array>

#include "base/gbk_text.h"

namespace pravex {

namespace {

constexpr std::array<std::string_view, kCompatModeCount> kCompatTokens = {
    "WIN95", "WIN98", "WIN2000", "WINXPSP2", "WINXPSP3", "VISTARTM", "WIN7RTM", "WIN8RTM",
};

}  // namespace

std::string_view compat_token(int compat_index) {
  if (compat_index < 1 || compat_index > static_cast<int>(kCompatTokens.size())) return {};
  return kCompatTokens[static_cast<std::size_t>(compat_index - 1)];
}

std::string build_layer_string(bool admin, bool no_scaling, int compat_index) {
  std::string layers;
  if (admin) layers += "RUNASADMIN ";
  if (no_scaling) layers += "HIGHDPIAWARE ";
  layers += compat_token(compat_index);
  return layers;
}

LayerPlan plan_layers(bool dep, bool admin, bool no_scaling, int compat_index) {
  LayerPlan plan;
  plan.dep_entry.root = kLocalMachineRoot;
  plan.dep_entry.key = kMachineLayersKey;
  plan.user_entry.root = kCurrentUserRoot;
  plan.user_entry.key = kUserLayersKey;
  plan.dep_entry.store = dep;
  if (dep) plan.dep_entry.data = kDepToken;
  std::string layers = build_layer_string(admin, no_scaling, compat_index);
  plan.user_entry.store = !remove_blanks(layers).empty();
  if (plan.user_entry.store) plan.user_entry.data = std::move(layers);
  return plan;
}

}  // namespace pravex
