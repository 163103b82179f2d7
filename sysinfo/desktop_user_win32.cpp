#include "sysinfo/desktop_user_win32.h"

#include <sddl.h>

#include <vector>

namespace pravex {
namespace {

std::optional<std::string> token_user_sid(HANDLE token) {
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size < sizeof(TOKEN_USER)) return std::nullopt;
  std::vector<unsigned char> buffer(size);
  if (!::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return std::nullopt;
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  char* text = nullptr;
  if (!::ConvertSidToStringSidA(user->User.Sid, &text) || !text) return std::nullopt;
  std::string sid(text);
  ::LocalFree(text);
  return sid;
}

// The shell process's token, opened for reading its user and for asking that user's folders.
UniqueHandle open_shell_token() {
  HWND shell = ::GetShellWindow();
  if (!shell) return {};
  DWORD process_id = 0;
  ::GetWindowThreadProcessId(shell, &process_id);
  if (process_id == 0) return {};
  UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return {};
  UniqueHandle token;
  if (!::OpenProcessToken(process.get(), TOKEN_QUERY | TOKEN_IMPERSONATE | TOKEN_DUPLICATE, token.put())) {
    token.release();  // what a failed call leaves in the slot is not a handle of ours
    return {};
  }
  return token;
}

class SystemDesktopUserSource : public DesktopUserSource {
 public:
  std::optional<std::string> shell_user_sid() override {
    UniqueHandle token = open_shell_token();
    if (!token) return std::nullopt;
    return token_user_sid(token.get());
  }

  std::optional<std::string> own_user_sid() override {
    UniqueHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) {
      token.release();  // not a handle of ours
      return std::nullopt;
    }
    return token_user_sid(token.get());
  }

  UniqueHandle shell_user_token() override { return open_shell_token(); }
};

}  // namespace

DesktopUser desktop_user(DesktopUserSource& source) {
  DesktopUser user;
  user.hive = choose_user_hive(source.shell_user_sid(), source.own_user_sid());
  if (!user.hive.own_user) user.token = source.shell_user_token();
  return user;
}

DesktopUser desktop_user() {
  SystemDesktopUserSource source;
  return desktop_user(source);
}

}  // namespace pravex
