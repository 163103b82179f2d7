/*
 * Checks the pure layer-string logic that turns the tool's choices into registry data.
 * compat_token maps an index to a Windows-mode token, and build_layer_string puts the admin and
 * DPI tokens in front of it. The merge functions fold the tool's tokens into an already stored
 * value. plan_layers turns the choices and the stored values into two entries, each with a root,
 * key, data and store and leave flags. The shared tables kTokenCases and kRows are crossed in
 * several tests, so every row meets every index, including indexes outside the list that yield no
 * token.
 */
#include "tasks/layer_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace pravex {
namespace {

// One index and the token compat_token must return for it; an empty token means the index has
// none.
struct TokenCase {
  int compat_index;
  const char* token;
};

// Every entry of the compatibility list, and indexes no list entry gives.
const TokenCase kTokenCases[] = {
    {INT_MIN, ""},  {-1, ""},        {0, ""},         {1, "WIN95"},    {2, "WIN98"},
    {3, "WIN2000"}, {4, "WINXPSP2"}, {5, "WINXPSP3"}, {6, "VISTARTM"}, {7, "WIN7RTM"},
    {8, "WIN8RTM"}, {9, ""},         {100, ""},       {INT_MAX, ""},
};

TEST(LayerString, CompatTokenOfEveryIndex) {
  // The index is streamed with the failure, so a mismatch names the index that caused it.
  for (const auto& c : kTokenCases) EXPECT_EQ(compat_token(c.compat_index), c.token) << c.compat_index;
}

// One combination of the admin and no-scaling flags, and the exact prefix they put before the mode
// token, trailing blank included.
struct RowCase {
  bool admin;
  bool no_scaling;
  const char* before_token;
};

// The four rows of the layer table: what comes before the compatibility token.
const RowCase kRows[] = {
    {true, true, "RUNASADMIN HIGHDPIAWARE "},
    {true, false, "RUNASADMIN "},
    {false, true, "HIGHDPIAWARE "},
    {false, false, ""},
};

// Crosses 4 rows with 14 indexes, 56 calls in all. The expected string is plain concatenation, so
// admin only with index 9 must give "RUNASADMIN ": the blank stays and nothing follows it.
TEST(LayerString, EveryRowWithEveryIndex) {
  for (const auto& row : kRows) {
    for (const auto& c : kTokenCases) {
      EXPECT_EQ(build_layer_string(row.admin, row.no_scaling, c.compat_index),
                std::string(row.before_token) + c.token)
          << row.admin << row.no_scaling << " index " << c.compat_index;
    }
  }
}

struct LayerCase {
  bool admin;
  bool no_scaling;
  int compat_index;
  const char* layers;
};

// Spelt-out results that do not rely on the tables. With index 0 the last prefix token keeps its
// trailing blank, and no flags with index 0 gives an empty string.
TEST(LayerString, WrittenOutExamples) {
  const LayerCase cases[] = {
      {true, false, 0, "RUNASADMIN "},
      {false, false, 7, "WIN7RTM"},
      {true, true, 1, "RUNASADMIN HIGHDPIAWARE WIN95"},
      {false, true, 8, "HIGHDPIAWARE WIN8RTM"},
      {true, true, 0, "RUNASADMIN HIGHDPIAWARE "},
      {false, false, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(build_layer_string(c.admin, c.no_scaling, c.compat_index), c.layers) << c.layers;
  }
}

// user_data is the expected data of the user entry. The DEP entry is expected to hold
// "DisableNXShowUI" only when it is stored.
struct PlanCase {
  bool dep, admin, no_scaling;
  int compat_index;
  bool store_dep;
  bool store_user;
  const char* user_data;
};

// dep alone decides the DEP entry. The user entry is stored only when the built string is not
// empty, as index 9 shows: it yields no token and so stores nothing.
TEST(LayerPlan, StoresExactlyWhatIsChosen) {
  const PlanCase cases[] = {
      {false, false, false, 0, false, false, ""},
      {false, true, false, 0, false, true, "RUNASADMIN "},
      {false, false, false, 7, false, true, "WIN7RTM"},
      {true, false, false, 0, true, false, ""},
      {true, true, true, 3, true, true, "RUNASADMIN HIGHDPIAWARE WIN2000"},
      {false, false, false, 9, false, false, ""},  // an index without a token stores nothing
      {true, false, false, -1, true, false, ""},
  };
  for (const auto& c : cases) {
    const LayerPlan plan = plan_layers(c.dep, c.admin, c.no_scaling, c.compat_index);
    EXPECT_EQ(plan.dep_entry.store, c.store_dep) << c.user_data;
    // A DEP entry that is not stored carries empty data.
    EXPECT_EQ(plan.dep_entry.data, c.store_dep ? "DisableNXShowUI" : "");
    EXPECT_EQ(plan.user_entry.store, c.store_user) << c.user_data;
    EXPECT_EQ(plan.user_entry.data, c.user_data);
  }
}

// Whatever is chosen, the DEP entry goes to HKEY_LOCAL_MACHINE (4) and the user entry to
// HKEY_CURRENT_USER (3), each under its Layers key spelt exactly so.
TEST(LayerPlan, KeysAreWrittenExactly) {
  // The machine key starts with "SOFTWARE" and the user key with "Software"; both end in a
  // backslash, and both are compared exactly.
  const std::string machine_key = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
  const std::string user_key = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
  // 2 × 4 × 14 = 112 plans; no choice may change either root or either key.
  for (const bool dep : {false, true}) {
    for (const auto& row : kRows) {
      for (const auto& c : kTokenCases) {
        const LayerPlan plan = plan_layers(dep, row.admin, row.no_scaling, c.compat_index);
        EXPECT_EQ(plan.dep_entry.root, 4);
        EXPECT_EQ(plan.dep_entry.key, machine_key);
        EXPECT_EQ(plan.user_entry.root, 3);
        EXPECT_EQ(plan.user_entry.key, user_key);
      }
    }
  }
}

// stored nullopt means no value exists yet; result nullopt means the value must be deleted.
struct UserMergeCase {
  const char* what;
  std::optional<std::string> stored;
  bool admin, no_scaling;
  int compat_index;
  std::optional<std::string> result;  // nothing: the value goes
};

// The tool's tokens match in any case and come out upper-case, right after a leading "~", with
// foreign tokens kept in order behind them. A chosen mode removes other Windows modes such as
// VISTASP2, but index 0 keeps WIN81RTM. A value without "~" holding only the tool's tokens comes
// out as build_layer_string gives it, trailing blank included ("ours only"). Doubled blanks
// collapse, and a value left with nothing, or only "~", is deleted.
TEST(LayerMerge, UserEntryKeepsEveryTokenThatIsNotOurs) {
  const UserMergeCase cases[] = {
      {"nothing stored", std::nullopt, true, false, 0, "RUNASADMIN "},
      {"nothing stored, nothing chosen", std::nullopt, false, false, 0, std::nullopt},
      {"empty value", "", false, true, 8, "HIGHDPIAWARE WIN8RTM"},
      {"ours only", "RUNASADMIN WIN7RTM", false, true, 0, "HIGHDPIAWARE "},
      {"ours only, nothing chosen", "RUNASADMIN ", false, false, 0, std::nullopt},
      {"foreign only, nothing chosen", "~ DISABLEDXMAXIMIZEDWINDOWEDMODE", false, false, 0,
       "~ DISABLEDXMAXIMIZEDWINDOWEDMODE"},
      {"\"~ \" prefix", "~ DISABLEDXMAXIMIZEDWINDOWEDMODE", true, false, 0,
       "~ RUNASADMIN DISABLEDXMAXIMIZEDWINDOWEDMODE"},
      {"no prefix", "16BITCOLOR 640X480", true, true, 7,
       "RUNASADMIN HIGHDPIAWARE WIN7RTM 16BITCOLOR 640X480"},
      {"mixed case", "~ runasadmin Win7Rtm GdiDpiScaling", true, false, 7,
       "~ RUNASADMIN WIN7RTM GdiDpiScaling"},
      {"mixed case taken away", "~ RunAsAdmin DPIUNAWARE", false, false, 0, "~ DPIUNAWARE"},
      {"another mode replaced", "~ VISTASP2 16BITCOLOR WINXPSP1", false, false, 3, "~ WIN2000 16BITCOLOR"},
      {"another mode kept without a mode", "~ WIN81RTM 16BITCOLOR", true, false, 0,
       "~ RUNASADMIN WIN81RTM 16BITCOLOR"},
      {"delete leaving foreign", "~ RUNASADMIN HIGHDPIAWARE 640X480 WIN95", false, false, 0, "~ 640X480"},
      {"delete leaving nothing", "~ RUNASADMIN WIN95", false, false, 0, std::nullopt},
      {"doubled spaces", "~  DPIUNAWARE  WIN98 ", true, false, 0, "~ RUNASADMIN DPIUNAWARE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(merge_user_layers(c.stored, c.admin, c.no_scaling, c.compat_index), c.result) << c.what;
  }
}

// stored nullopt means no DEP value exists; result nullopt means it must be deleted.
struct DepMergeCase {
  std::optional<std::string> stored;
  bool dep;
  std::optional<std::string> result;
};

// Only DisableNXShowUI belongs to this entry. It matches in any case, is rewritten in that
// spelling, goes right after "~", and is removed wherever it sits. RUNASADMIN and the mode tokens
// stay untouched here.
TEST(LayerMerge, DepEntryOwnsOnlyItsToken) {
  const DepMergeCase cases[] = {
      {std::nullopt, true, "DisableNXShowUI"},
      {std::nullopt, false, std::nullopt},
      {"DisableNXShowUI", false, std::nullopt},
      {"disablenxshowui", true, "DisableNXShowUI"},
      {"~ RUNASADMIN WIN7RTM", true, "~ DisableNXShowUI RUNASADMIN WIN7RTM"},
      {"~ RUNASADMIN WIN7RTM", false, "~ RUNASADMIN WIN7RTM"},
      {"~ DisableNXShowUI RUNASADMIN WIN7RTM", false, "~ RUNASADMIN WIN7RTM"},
      {"WIN7RTM DISABLENXSHOWUI", false, "WIN7RTM"},
      {"~ DisableNXShowUI", false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(merge_dep_layers(c.stored, c.dep), c.result) << c.stored.value_or("(none)") << c.dep;
  }
}

// name labels a failing case; result nullopt means the machine-wide value must be deleted.
struct MachineMergeCase {
  const char* name;
  std::optional<std::string> stored;
  bool dep, admin, no_scaling;
  int compat_index;
  std::optional<std::string> result;
};

// For all users the machine-wide entry holds the DEP token and the user tokens in one value, by the
// same rules: the tool's tokens in their fixed order after a "~", every other token kept in place.
TEST(LayerMerge, MachineEntryForAllUsersHoldsBothKinds) {
  // A value built without "~" has no trailing blank, so "ours replaced whole" gives "RUNASADMIN
  // HIGHDPIAWARE". A mode such as index 6 replaces WIN81RTM, while with index 0 WIN81RTM stays as
  // a foreign token.
  const MachineMergeCase cases[] = {
      {"nothing stored", std::nullopt, true, true, false, 7, "DisableNXShowUI RUNASADMIN WIN7RTM"},
      {"nothing chosen", std::nullopt, false, false, false, 0, std::nullopt},
      {"user tokens only", std::nullopt, false, false, true, 8, "HIGHDPIAWARE WIN8RTM"},
      {"ours replaced whole", "WIN98 runasadmin DisableNXShowUI", false, true, true, 0,
       "RUNASADMIN HIGHDPIAWARE"},
      {"foreign kept after ours", "~ 16BITCOLOR DisableNXShowUI", true, true, false, 0,
       "~ DisableNXShowUI RUNASADMIN 16BITCOLOR"},
      {"a mode replaces another Windows mode", "~ WIN81RTM 640X480", false, false, false, 6,
       "~ VISTARTM 640X480"},
      {"another mode kept without a mode", "~ WIN81RTM RUNASADMIN", true, false, false, 0,
       "~ DisableNXShowUI WIN81RTM"},
      {"all taken leaving foreign", "~ DisableNXShowUI HIGHDPIAWARE WIN95 640X480", false, false, false, 0,
       "~ 640X480"},
      {"all taken leaving nothing", "~ DisableNXShowUI RUNASADMIN", false, false, false, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(merge_machine_layers(c.stored, c.dep, c.admin, c.no_scaling, c.compat_index), c.result)
        << c.name;
  }
}

// The window keeps every other token of the machine-wide entry; the console names one place for the
// user tokens, so the tool's user tokens leave the other place, and others' tokens stay everywhere.
TEST(LayerPlan, ScopeDecidesWhereTheUserTokensGo) {
  // The machine value holds DEP, the tool's RUNASADMIN and foreign 16BITCOLOR. The per-user value
  // holds the tool's HIGHDPIAWARE and WIN98 plus foreign 640X480.
  const StoredLayers stored{std::string("~ DisableNXShowUI RUNASADMIN 16BITCOLOR"),
                            std::string("~ HIGHDPIAWARE WIN98 640X480")};
  // An expected value of nullopt means the plan must not store that entry.
  const struct {
    UserTokenScope scope;
    std::optional<std::string> machine;
    std::optional<std::string> per_user;
  } cases[] = {
      {UserTokenScope::PerUser, "~ DisableNXShowUI RUNASADMIN 16BITCOLOR", "~ RUNASADMIN WIN7RTM 640X480"},
      {UserTokenScope::PerUserOnly, "~ DisableNXShowUI 16BITCOLOR", "~ RUNASADMIN WIN7RTM 640X480"},
      {UserTokenScope::AllUsers, "~ DisableNXShowUI RUNASADMIN WIN7RTM 16BITCOLOR", "~ 640X480"},
  };
  for (const auto& c : cases) {
    // The choices are DEP, admin and index 7. UserHive{} selects the current user's own hive, root
    // 3.
    const LayerPlan plan = plan_layers(true, true, false, 7, stored, UserHive{}, c.scope);
    // Turns the store flag into an optional, so an entry that is not stored compares equal to
    // nullopt.
    EXPECT_EQ(plan.dep_entry.store ? std::optional(plan.dep_entry.data) : std::nullopt, c.machine);
    EXPECT_EQ(plan.user_entry.store ? std::optional(plan.user_entry.data) : std::nullopt, c.per_user);
    EXPECT_EQ(plan.dep_entry.root, 4);
    EXPECT_EQ(plan.user_entry.root, 3);
  }
  // Nothing chosen for all users: both entries lose the tool's tokens; a value with nothing left goes.
  const LayerPlan none =
      plan_layers(false, false, false, 0, {std::string("RUNASADMIN DisableNXShowUI"), std::string("WIN7RTM")},
                  UserHive{}, UserTokenScope::AllUsers);
  EXPECT_FALSE(none.dep_entry.store);
  EXPECT_FALSE(none.user_entry.store);
  // A fresh all-users value has no trailing blank, unlike the per-user one.
  const LayerPlan fresh = plan_layers(false, true, false, 0, {}, UserHive{}, UserTokenScope::AllUsers);
  // The machine-wide merge builds "RUNASADMIN" with no trailing blank; the user entry stays
  // unstored because nothing goes there in this scope.
  EXPECT_EQ(fresh.dep_entry.data, "RUNASADMIN");
  EXPECT_FALSE(fresh.user_entry.store);
}

// A value that already holds what is chosen is left as it is, also in another spelling; where
// something changes, the plan says what to store or that the value goes.
TEST(LayerPlan, StoredValuesAreMergedAndLeftWhenAlreadyRight) {
  // The machine value already holds the tool's admin and mode tokens after "~". The user value
  // holds the same tokens in another order and with a doubled blank.
  const StoredLayers stored{std::string("~ RUNASADMIN WIN7RTM"), std::string("WIN7RTM  RUNASADMIN")};
  // Without DEP the machine value needs no change, so it is both left and marked as stored. The
  // user value is not left, because its text differs from the normal form, and is rewritten as
  // "RUNASADMIN WIN7RTM".
  const LayerPlan same = plan_layers(false, true, false, 7, stored);
  EXPECT_TRUE(same.dep_entry.leave);
  EXPECT_TRUE(same.dep_entry.store);
  EXPECT_FALSE(same.user_entry.leave);
  EXPECT_EQ(same.user_entry.data, "RUNASADMIN WIN7RTM");

  // DEP alone inserts DisableNXShowUI right after "~". The user value loses RUNASADMIN and
  // WIN7RTM, keeps nothing, and so is neither stored nor left: it is deleted.
  const LayerPlan granted = plan_layers(true, false, false, 0, stored);
  EXPECT_FALSE(granted.dep_entry.leave);
  EXPECT_EQ(granted.dep_entry.data, "~ DisableNXShowUI RUNASADMIN WIN7RTM");
  EXPECT_FALSE(granted.user_entry.store);
  EXPECT_FALSE(granted.user_entry.leave);

  const LayerPlan again =
      plan_layers(false, false, false, 0, {std::string("~ X"), std::string("RUNASADMIN")});
  // "~ X" holds none of the tool's tokens, so the machine entry is left, with its data still the
  // stored text.
  EXPECT_TRUE(again.dep_entry.leave);
  EXPECT_EQ(again.dep_entry.data, "~ X");
  EXPECT_FALSE(again.user_entry.store);
}

// Another account elevated the tool: the user entry is the desktop user's, the DEP entry stays
// machine-wide.
TEST(LayerPlan, UserEntryGoesToTheDesktopUsersHive) {
  // Another user's hive gives root 5 and a key prefixed by the SID and a backslash; the DEP
  // entry's root and key do not change.
  const LayerPlan other = plan_layers(true, true, false, 0, {}, UserHive{false, "S-1-5-21-7-8-9-1001"});
  EXPECT_EQ(other.user_entry.root, 5);
  EXPECT_EQ(other.user_entry.key,
            "S-1-5-21-7-8-9-1001\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\");
  EXPECT_EQ(other.user_entry.data, "RUNASADMIN ");
  EXPECT_EQ(other.dep_entry.root, 4);
  EXPECT_EQ(other.dep_entry.key, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\");
  // The default UserHive gives root 3 and the plain user key.
  const LayerPlan own = plan_layers(true, true, false, 0, {}, UserHive{});
  EXPECT_EQ(own.user_entry.root, 3);
  EXPECT_EQ(own.user_entry.key, "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\");
}

// layer_tokens splits on blanks and drops empty pieces, so leading, trailing and doubled blanks
// yield nothing. "~" is an ordinary token here.
TEST(LayerMerge, TokensAreThePartsBetweenSpaces) {
  EXPECT_EQ(layer_tokens(""), std::vector<std::string>{});
  EXPECT_EQ(layer_tokens("  "), std::vector<std::string>{});
  EXPECT_EQ(layer_tokens("~ A  b "), (std::vector<std::string>{"~", "A", "b"}));
}

}  // namespace
}  // namespace pravex
