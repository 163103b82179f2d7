// The user whose desktop the tool serves: the owner of the shell's process. Per-user registry entries
// and the settings file belong to that user, even when another account's credentials elevated the tool.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "base/win32_handles.h"
#include "sysinfo/desktop_user.h"

namespace pravex {

// What the system is asked, behind a seam so that the decision can be driven by fakes.
class DesktopUserSource {
 public:
  virtual ~DesktopUserSource() = default;
  // The SID of the shell process's user; nothing when there is no shell or its token is closed to us.
  virtual std::optional<std::string> shell_user_sid() = 0;
  virtual std::optional<std::string> own_user_sid() = 0;
  // A token of the shell's user, for that user's known folders; null when it cannot be had.
  virtual UniqueHandle shell_user_token() = 0;
};

struct DesktopUser {
  UserHive hive;
  // The desktop user's token when it is not the tool's own user; null otherwise.
  UniqueHandle token;

  HKEY root() const { return hive.own_user ? HKEY_CURRENT_USER : HKEY_USERS; }
  // A path below root(): `path` itself, or "<sid>\<path>".
  std::string key_path(const std::string& path) const { return user_key_path(hive, path); }
};

DesktopUser desktop_user(DesktopUserSource& source);

// Asks the system: GetShellWindow, its process, that process's token.
DesktopUser desktop_user();

}  // namespace pravex
