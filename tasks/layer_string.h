// The compatibility-layer entries of one program: their keys, the tokens and the layer string.
#pragma once

#include <string>
#include <string_view>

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

// Root numbers of the two entries' keys.
inline constexpr int kCurrentUserRoot = 3;
inline constexpr int kLocalMachineRoot = 4;

// What one entry gets: stored with this data, or removed, as the value named by the program's path
// under `key` of root number `root`.
struct EntryChange {
  bool store = false;
  std::string data;
  int root = 0;
  const char* key = "";
};

struct LayerPlan {
  EntryChange dep_entry;
  EntryChange user_entry;
};

// The DEP entry lives machine-wide, the user entry in the current user's hive.
// Each call stores exactly what is chosen and removes what is not: the user entry is removed when
// its layer string holds nothing but blanks, and otherwise stored as built, trailing space included.
LayerPlan plan_layers(bool dep, bool admin, bool no_scaling, int compat_index);

// What became of an entry that apply_layers could not store or remove.
enum class EntryFailure { None, NotStored, NotRemoved };

struct LayerFailures {
  EntryFailure dep_entry = EntryFailure::None;
  EntryFailure user_entry = EntryFailure::None;
  bool any() const { return dep_entry != EntryFailure::None || user_entry != EntryFailure::None; }
};

}  // namespace pravex
