/*
 * Decides what the machine-wide DEP entry and the per-user layer entry should hold for the chosen
 * DEP, admin, no-scaling and mode settings, keeping tokens that others wrote. plan_layers picks
 * the merge function for each entry. Each merge splits the stored value with layer_tokens, drops
 * the tool's tokens through a predicate and rejoins the rest. entry_change turns the result into a
 * store, remove or leave decision, with the key.
 */
#include "tasks/layer_string.h"

#include <algorithm>
#include <array>

#include "base/gbk_text.h"

namespace pravex {

namespace {

// compat_index - 1 indexes this array, so this order fixes which list selection maps to which
// mode.
constexpr std::array<std::string_view, kCompatModeCount> kCompatTokens = {
    "WIN95", "WIN98", "WIN2000", "WINXPSP2", "WINXPSP3", "VISTARTM", "WIN7RTM", "WIN8RTM",
};

// Every compatibility mode Windows' own Compatibility tab may have written; only one mode applies.
constexpr std::array<std::string_view, 20> kWindowsModeTokens = {
    "WIN95",    "WIN98",       "NT4SP5",      "WIN2000",       "WINXP",       "WINXPSP1", "WINXPSP2",
    "WINXPSP3", "WINSRV03SP1", "WINSRV08SP1", "WINSRV08R2RTM", "WINSRV12RTM", "VISTARTM", "VISTASP1",
    "VISTASP2", "WIN7RTM",     "WIN7SP1",     "WIN8RTM",       "WIN81RTM",    "WIN10RTM",
};

constexpr std::string_view kAdminToken = "RUNASADMIN";
constexpr std::string_view kNoScalingToken = "HIGHDPIAWARE";
constexpr std::string_view kCompatibilityMarker = "~";

bool same_token(std::string_view a, std::string_view b) { return upper_ascii(a) == upper_ascii(b); }

template <std::size_t N>
bool is_one_of(std::string_view token, const std::array<std::string_view, N>& tokens) {
  return std::any_of(tokens.begin(), tokens.end(), [&](std::string_view t) { return same_token(token, t); });
}

// The stored tokens with the tool's own (and those it replaces) taken out and the wanted ones put in
// after a leading "~". Nothing when the value held only the tool's tokens: it is then replaced whole.
template <typename Drops>
std::optional<std::vector<std::string>> merged_tokens(const std::vector<std::string>& stored, Drops drops,
                                                      const std::vector<std::string_view>& wanted) {
  // Only the tokens that the predicate keeps count as foreign. A stored "RUNASADMIN WIN7RTM" has
  // none, so the caller uses the fresh value instead.
  const bool foreign =
      std::any_of(stored.begin(), stored.end(), [&](const std::string& t) { return !drops(t); });
  if (!foreign) return std::nullopt;
  std::vector<std::string> merged;
  auto rest = stored.begin();
  // "~" itself is never dropped, so "~ RUNASADMIN" counts as foreign. With nothing wanted it
  // becomes just "~", which join_tokens turns into no value. Another example: "~ 16BITCOLOR
  // RUNASADMIN" with HIGHDPIAWARE wanted gives "~ HIGHDPIAWARE 16BITCOLOR".
  if (rest != stored.end() && *rest == kCompatibilityMarker) merged.push_back(*rest++);
  merged.insert(merged.end(), wanted.begin(), wanted.end());
  std::copy_if(rest, stored.end(), std::back_inserter(merged),
               [&](const std::string& t) { return !drops(t); });
  return merged;
}

std::optional<std::string> join_tokens(const std::vector<std::string>& tokens) {
  // A "~" with nothing after it marks nothing: the value goes.
  if (tokens.empty() || (tokens.size() == 1 && tokens.front() == kCompatibilityMarker)) return std::nullopt;
  std::string joined;
  // Tokens are joined by single spaces with none at the end, unlike a fresh build_layer_string
  // result such as "RUNASADMIN ".
  for (const std::string& token : tokens) joined.append(joined.empty() ? "" : " ").append(token);
  return joined;
}

template <typename Drops>
std::optional<std::string> merge_tokens(const std::optional<std::string>& stored, Drops drops,
                                        const std::vector<std::string_view>& wanted,
                                        std::optional<std::string> fresh) {
  // With no stored value the fresh value is used as it is, so a first write keeps its exact bytes.
  if (!stored) return fresh;
  const auto merged = merged_tokens(layer_tokens(*stored), drops, wanted);
  return merged ? join_tokens(*merged) : fresh;
}

EntryChange entry_change(const std::optional<std::string>& stored, std::optional<std::string> wanted,
                         int root, std::string key) {
  EntryChange change;
  change.root = root;
  change.key = std::move(key);
  change.store = wanted.has_value();
  // Unchanged tokens are not written again, so a value in another tool's spelling stays as it is.
  change.leave = stored && wanted && layer_tokens(*wanted) == layer_tokens(*stored);
  // With no wanted value, store and leave both stay false: the removed case of EntryChange.
  if (wanted) change.data = std::move(*wanted);
  return change;
}

}  // namespace

std::vector<std::string> layer_tokens(std::string_view value) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  while (start < value.size()) {
    std::size_t end = value.find(' ', start);
    if (end == std::string_view::npos) end = value.size();
    // end > start skips empty parts, so " RUNASADMIN  WIN7RTM " gives exactly two tokens.
    if (end > start) tokens.emplace_back(value.substr(start, end - start));
    start = end + 1;
  }
  return tokens;
}

bool is_own_user_token(std::string_view token) {
  return same_token(token, kAdminToken) || same_token(token, kNoScalingToken) ||
         is_one_of(token, kCompatTokens);
}

bool is_own_dep_token(std::string_view token) { return same_token(token, kDepToken); }

bool is_windows_mode_token(std::string_view token) { return is_one_of(token, kWindowsModeTokens); }

std::optional<std::string> merge_user_layers(const std::optional<std::string>& stored, bool admin,
                                             bool no_scaling, int compat_index) {
  std::string fresh = build_layer_string(admin, no_scaling, compat_index);
  std::optional<std::string> fresh_value;
  // remove_blanks only tests for emptiness. The kept string keeps its trailing space: admin alone
  // gives "RUNASADMIN ", and nothing chosen gives no value.
  if (!remove_blanks(fresh).empty()) fresh_value = std::move(fresh);
  const std::string_view mode = compat_token(compat_index);
  std::vector<std::string_view> wanted;
  if (admin) wanted.push_back(kAdminToken);
  if (no_scaling) wanted.push_back(kNoScalingToken);
  if (!mode.empty()) wanted.push_back(mode);
  const auto drops = [&](std::string_view token) {
    // Other Windows mode tokens are dropped only when a mode is chosen. With compat_index 0, a
    // stored VISTASP2 survives.
    return is_own_user_token(token) || (!mode.empty() && is_windows_mode_token(token));
  };
  return merge_tokens(stored, drops, wanted, std::move(fresh_value));
}

std::optional<std::string> merge_dep_layers(const std::optional<std::string>& stored, bool dep) {
  std::vector<std::string_view> wanted;
  if (dep) wanted.push_back(kDepToken);
  return merge_tokens(stored, is_own_dep_token, wanted,
                      dep ? std::optional<std::string>(kDepToken) : std::nullopt);
}

std::optional<std::string> merge_machine_layers(const std::optional<std::string>& stored, bool dep,
                                                bool admin, bool no_scaling, int compat_index) {
  const std::string_view mode = compat_token(compat_index);
  std::vector<std::string_view> wanted;
  if (dep) wanted.push_back(kDepToken);
  if (admin) wanted.push_back(kAdminToken);
  if (no_scaling) wanted.push_back(kNoScalingToken);
  if (!mode.empty()) wanted.push_back(mode);
  const auto drops = [&](std::string_view token) {
    return is_own_dep_token(token) || is_own_user_token(token) ||
           (!mode.empty() && is_windows_mode_token(token));
  };
  // The fresh machine value comes from join_tokens, so it has no trailing space, and it is no
  // value when nothing is wanted.
  return merge_tokens(stored, drops, wanted, join_tokens({wanted.begin(), wanted.end()}));
}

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

UserEntryKey user_entry_key(const UserHive& hive, const std::string& key) {
  // own_user selects root 3 (current user); otherwise root 5 with the path from user_key_path.
  return {hive.own_user ? kCurrentUserRoot : kUsersRoot, user_key_path(hive, key)};
}

LayerPlan plan_layers(bool dep, bool admin, bool no_scaling, int compat_index, const StoredLayers& stored,
                      const UserHive& user, UserTokenScope scope) {
  const bool all_users = scope == UserTokenScope::AllUsers;
  std::optional<std::string> machine;
  // PerUser merges only DisableNXShowUI and leaves the other machine-wide tokens. PerUserOnly
  // merges with no user tokens wanted, so the tool's user tokens leave the machine entry. AllUsers
  // puts them there.
  if (scope == UserTokenScope::PerUser)
    machine = merge_dep_layers(stored.dep_entry, dep);
  else
    machine = all_users ? merge_machine_layers(stored.dep_entry, dep, admin, no_scaling, compat_index)
                        : merge_machine_layers(stored.dep_entry, dep, false, false, 0);
  // AllUsers merges with nothing wanted, which strips the tool's user tokens from the per-user
  // entry. Since compat_index is 0, other Windows modes there stay.
  std::optional<std::string> per_user =
      all_users ? merge_user_layers(stored.user_entry, false, false, 0)
                : merge_user_layers(stored.user_entry, admin, no_scaling, compat_index);
  LayerPlan plan;
  plan.dep_entry = entry_change(stored.dep_entry, std::move(machine), kLocalMachineRoot, kMachineLayersKey);
  UserEntryKey user_key = user_entry_key(user, kUserLayersKey);
  plan.user_entry =
      entry_change(stored.user_entry, std::move(per_user), user_key.root, std::move(user_key.key));
  return plan;
}

}  // namespace pravex
