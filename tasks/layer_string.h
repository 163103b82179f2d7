// The compatibility-layer entries of one program: their keys, the tokens and the layer string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sysinfo/desktop_user.h"

namespace pravex {

// Both entries are values named by the program's full path; the keys are used exactly as written.
inline constexpr const char* kMachineLayersKey =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
inline constexpr const char* kUserLayersKey =
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
inline constexpr const char* kDepToken = "DisableNXShowUI";

// The compatibility modes, WIN95 to WIN8RTM: compatibility indexes 1 to 8.
inline constexpr int kCompatModeCount = 8;

// Token of a compatibility index (the list's 0-based selection plus one); empty for 0 and for any
// index outside 1..8.
std::string_view compat_token(int compat_index);

// RUNASADMIN, HIGHDPIAWARE and the compatibility token in that order, the first two each followed
// by one space, so "RUNASADMIN " is a whole layer string.
std::string build_layer_string(bool admin, bool no_scaling, int compat_index);

// Root numbers of the two entries' keys; the user entry is under HKEY_USERS when it belongs to
// another user than the tool's own.
inline constexpr int kCurrentUserRoot = 3;
inline constexpr int kLocalMachineRoot = 4;
inline constexpr int kUsersRoot = 5;

// Where a per-user entry lives for the user whose desktop it is: root number and key path.
struct UserEntryKey {
  int root;
  std::string key;
};
UserEntryKey user_entry_key(const UserHive& hive, const std::string& key);

// The tokens of a stored layer value, in their order: the parts between ASCII spaces. A leading
// "~" (the marker Windows' own Compatibility tab writes) is a part of its own.
std::vector<std::string> layer_tokens(std::string_view value);

// True when the token is one of the tool's own in the user entry (RUNASADMIN, HIGHDPIAWARE and the
// eight modes) or in the DEP entry (DisableNXShowUI); letters compare without case.
bool is_own_user_token(std::string_view token);
bool is_own_dep_token(std::string_view token);
// True for every Windows compatibility mode token (VISTASP2, WIN81RTM, ...), the tool's own included.
bool is_windows_mode_token(std::string_view token);

// What an entry's value becomes, given the value stored now (nothing when there is none). The tool
// owns only its own tokens: every other token keeps its place, a leading "~" stays first, and the
// tool's tokens follow it (or open the value) in their fixed order. A value that held nothing but
// the tool's tokens is replaced whole, with exactly the bytes a fresh write gives. Nothing when no
// token is left, so the value goes.
std::optional<std::string> merge_user_layers(const std::optional<std::string>& stored, bool admin,
                                             bool no_scaling, int compat_index);
std::optional<std::string> merge_dep_layers(const std::optional<std::string>& stored, bool dep);
// The machine-wide entry when it is the place of the user tokens too: the tool owns DisableNXShowUI
// and the user tokens there, which follow a leading "~" (or open the value) in the order
// DisableNXShowUI, RUNASADMIN, HIGHDPIAWARE, mode. A mode replaces any other Windows mode token.
std::optional<std::string> merge_machine_layers(const std::optional<std::string>& stored, bool dep,
                                                bool admin, bool no_scaling, int compat_index);

// Where the user tokens (RUNASADMIN, HIGHDPIAWARE, the mode) go. PerUser is the window's task: the
// machine-wide entry's other tokens stay, whoever wrote them there. The console names one place for
// them, so that the program gets exactly the state asked for: the tool's user tokens leave the other
// place (PerUserOnly: the machine-wide entry; AllUsers: the per-user entry).
enum class UserTokenScope { PerUser, PerUserOnly, AllUsers };

// What an entry gets: stored with this data, removed, or left as it is because it already holds
// what was chosen (written by someone else, perhaps in another spelling).
struct EntryChange {
  bool store = false;
  bool leave = false;
  std::string data;
  int root = 0;
  std::string key;
};

struct LayerPlan {
  EntryChange dep_entry;
  EntryChange user_entry;
};

// The two values as stored before the call; nothing where a value does not exist.
struct StoredLayers {
  std::optional<std::string> dep_entry;
  std::optional<std::string> user_entry;
};

// The DEP entry lives machine-wide, the user entry in the desktop user's hive. Where no value
// existed, each call stores exactly what is chosen: the user entry as built, trailing space
// included, or nothing when its layer string holds only blanks. Where a value holds tokens of
// others, only the tool's own tokens change.
LayerPlan plan_layers(bool dep, bool admin, bool no_scaling, int compat_index,
                      const StoredLayers& stored = {}, const UserHive& user = {},
                      UserTokenScope scope = UserTokenScope::PerUser);

// What became of an entry that apply_layers could not store or remove.
enum class EntryFailure { None, NotStored, NotRemoved };

struct LayerFailures {
  EntryFailure dep_entry = EntryFailure::None;
  EntryFailure user_entry = EntryFailure::None;
  bool access_denied = false;  // the registry refused a failed entry for want of rights
  bool any() const { return dep_entry != EntryFailure::None || user_entry != EntryFailure::None; }
};

}  // namespace pravex
