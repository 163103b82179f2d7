// Whose per-user settings the tool works on. When another account's credentials elevated the tool,
// its own HKEY_CURRENT_USER is that account's, not the one of the person at the desktop.
#pragma once

#include <optional>
#include <string>

namespace pravex {

// The hive of the tool's own user (HKEY_CURRENT_USER), or that of the user named by `sid`
// (HKEY_USERS\<sid>).
struct UserHive {
  bool own_user = true;
  std::string sid;  // empty for the tool's own user
};

// The desktop's user when the system named one that differs from the tool's own user; the tool's own
// user when either is unknown, when they are the same, or when a text is not a well-formed SID.
UserHive choose_user_hive(const std::optional<std::string>& desktop_user_sid,
                          const std::optional<std::string>& own_user_sid);

// "S-<revision>-<authority>(-<sub-authority>)*", digits only: nothing that could bend a key path.
bool is_well_formed_sid(const std::string& text);

// A key path below the chosen hive's root: the path itself for the own user, "<sid>\<path>" for another.
std::string user_key_path(const UserHive& hive, const std::string& path);

}  // namespace pravex
