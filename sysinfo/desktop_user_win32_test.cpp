#include "sysinfo/desktop_user_win32.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pravex {
namespace {

const std::string kUser = "S-1-5-21-1004336348-1177238915-682003330-1001";
const std::string kAdmin = "S-1-5-21-1004336348-1177238915-682003330-500";

class FakeDesktopUserSource : public DesktopUserSource {
 public:
  FakeDesktopUserSource(std::optional<std::string> shell, std::optional<std::string> own)
      : shell_(std::move(shell)), own_(std::move(own)) {}
  std::optional<std::string> shell_user_sid() override { return shell_; }
  std::optional<std::string> own_user_sid() override { return own_; }
  UniqueHandle shell_user_token() override {
    ++token_requests;
    return UniqueHandle(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
  }
  int token_requests = 0;

 private:
  std::optional<std::string> shell_;
  std::optional<std::string> own_;
};

TEST(DesktopUserWin32, AnotherUsersDesktopLeadsToThatUsersHiveAndToken) {
  FakeDesktopUserSource source(kUser, kAdmin);
  const DesktopUser user = desktop_user(source);
  EXPECT_EQ(user.root(), HKEY_USERS);
  EXPECT_EQ(user.key_path("Software\\Qvmt"), kUser + "\\Software\\Qvmt");
  EXPECT_TRUE(user.token);
  EXPECT_EQ(source.token_requests, 1);
}

TEST(DesktopUserWin32, TheToolsOwnDesktopOrNoShellKeepsTheCurrentUser) {
  const struct {
    const char* what;
    std::optional<std::string> shell;
  } cases[] = {{"same user", kAdmin}, {"no shell", std::nullopt}};
  for (const auto& c : cases) {
    FakeDesktopUserSource source(c.shell, kAdmin);
    const DesktopUser user = desktop_user(source);
    EXPECT_EQ(user.root(), HKEY_CURRENT_USER) << c.what;
    EXPECT_EQ(user.key_path("Software\\Qvmt"), "Software\\Qvmt") << c.what;
    EXPECT_FALSE(user.token) << c.what;
    EXPECT_EQ(source.token_requests, 0) << c.what;
  }
}

// Wine has one user, so the system's answer is the current user's hive.
TEST(DesktopUserWin32, OneUserOnTheMachineMeansTheCurrentUser) {
  const DesktopUser user = desktop_user();
  EXPECT_EQ(user.root(), HKEY_CURRENT_USER);
  EXPECT_TRUE(user.hive.own_user);
  EXPECT_FALSE(user.token);
}

}  // namespace
}  // namespace pravex
