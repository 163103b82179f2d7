#include "sysinfo/desktop_user.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pravex {
namespace {

const std::string kUser = "S-1-5-21-1004336348-1177238915-682003330-1001";
const std::string kAdmin = "S-1-5-21-1004336348-1177238915-682003330-500";

struct HiveCase {
  const char* what;
  std::optional<std::string> desktop;
  std::optional<std::string> own;
  bool own_user;
  std::string sid;
};

TEST(DesktopUser, TheDesktopsUserWinsOnlyWhenKnownAndDifferent) {
  const HiveCase cases[] = {
      {"over-the-shoulder elevation", kUser, kAdmin, false, kUser},
      {"the same user", kUser, kUser, true, ""},
      {"the same user, other letter case", "s-1-5-18", "S-1-5-18", true, ""},
      {"no shell", std::nullopt, kAdmin, true, ""},
      {"own token unreadable", kUser, std::nullopt, true, ""},
      {"neither known", std::nullopt, std::nullopt, true, ""},
      {"desktop text bends a key path", kUser + "\\Software", kAdmin, true, ""},
      {"desktop text empty", std::string(), kAdmin, true, ""},
      {"own text not a SID", kUser, "Administrator", true, ""},
      {"SYSTEM elevated over a user", kUser, "S-1-5-18", false, kUser},
  };
  for (const auto& c : cases) {
    const UserHive hive = choose_user_hive(c.desktop, c.own);
    EXPECT_EQ(hive.own_user, c.own_user) << c.what;
    EXPECT_EQ(hive.sid, c.sid) << c.what;
  }
}

TEST(DesktopUser, OnlyWellFormedSidsAreTaken) {
  const std::pair<std::string, bool> cases[] = {
      {"S-1-5-18", true},
      {kUser, true},
      {"S-1-5-21-1-2-3-4-5-6-7-8-9-10-11-12-13-14", true},  // 15 sub-authorities, the most a SID holds
      {"S-1-5-21-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15", false},
      {"S-1-5", false},
      {"S-1-5-", false},
      {"S--5-18", false},
      {"S-1-5-18-", false},
      {"S-1-5-1x", false},
      {"S-1-5-..\\18", false},
      {"X-1-5-18", false},
      {"S-1-5-1234567890123456", false},
      {"", false},
      {"S-", false},
  };
  for (const auto& [text, well_formed] : cases) EXPECT_EQ(is_well_formed_sid(text), well_formed) << text;
}

TEST(DesktopUser, KeyPathsGoBelowTheChosenHive) {
  const std::string layers = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
  EXPECT_EQ(user_key_path(UserHive{}, layers), layers);
  EXPECT_EQ(user_key_path(UserHive{false, "S-1-5-21-7-8-9-1001"}, layers),
            "S-1-5-21-7-8-9-1001\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\");
}

}  // namespace
}  // namespace pravex
