#include "intake/file_intake.h"

#include <gtest/gtest.h>

#include <optional>

namespace pravex {
namespace {

TEST(FileIntake, ShortcutNameIsTheLastThreeBytesExactly) {
  const struct {
    std::string text;
    bool shortcut;
  } cases[] = {
      {"C:\\a\\b.lnk", true},
      {"C:\\a\\blnk", true},  // no dot is required
      {"lnk", true},
      {"C:\\a\\b.LNK", false},  // upper case does not count
      {"C:\\a\\b.Lnk", false},
      {"C:\\a\\b.lnk\r\n", false},
      {"C:\\a\\b.exe", false},
      {"nk", false},
      {"", false},
      {"C:\\桌面\\程序.lnk", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_shortcut_name(c.text), c.shortcut) << c.text;
}

TEST(FileIntake, ShortcutFileNameGetsTheExtensionOnlyWhenMissing) {
  const struct {
    std::string path;
    std::string file;
  } cases[] = {
      {"C:\\a\\b.lnk", "C:\\a\\b.lnk"},
      {"C:\\a\\blnk", "C:\\a\\blnk.lnk"},
      {"C:\\a\\b.LNK", "C:\\a\\b.LNK"},
      {"lnk", "lnk.lnk"},
      {"C:\\桌面\\程序lnk", "C:\\桌面\\程序lnk.lnk"},
      {"", ".lnk"},
      // A lone lead byte would make ".lnk" read as "?lnk": no name is produced.
      {"C:\\a\\b\x81", ""},
      {"C:\\a\\b\x81.lnk", ""},
      {"C:\\\x81\x2E\\b.lnk", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shortcut_file_name(c.path), c.file) << c.path;
}

// The arguments never join the target: a path box, value name or rule of "C:\\b.exe -x" names no program.
TEST(FileIntake, ShortcutTargetKeepsTheArgumentsApartFromThePath) {
  const struct {
    std::string target, arguments;
    std::optional<std::string> path;
    std::string kept;
  } cases[] = {
      {"C:\\a\\b.exe", "", "C:\\a\\b.exe", ""},
      {"C:\\a\\b.exe", "-x \"c d\"", "C:\\a\\b.exe", "-x \"c d\""},
      {"C:\\程序 目录\\b.exe", "参数", "C:\\程序 目录\\b.exe", "参数"},
      {"", "", "", ""},
      // A lone lead byte would take the next byte of whatever follows it.
      {"C:\\a\\b\xB0", "-x", std::nullopt, ""},
      {"C:\\a\\b\xB0", "", std::nullopt, ""},
      {"C:\\a\\b.exe", "-x \xB0", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const auto target = shortcut_target(c.target, c.arguments);
    ASSERT_EQ(target.has_value(), c.path.has_value()) << c.target << " " << c.arguments;
    if (!target) continue;
    EXPECT_EQ(target->path, *c.path);
    EXPECT_EQ(target->arguments, c.kept);
  }
}

TEST(FileIntake, DialogFilterIsNulSeparatedAndDoubleNulEnded) {
  using namespace std::string_literals;
  EXPECT_EQ(dialog_filter_text(kOpenDialogFilter), "应用程序\0*exe\0所有文件\0*\0\0"s);
  EXPECT_EQ(dialog_filter_text(""), "\0\0"s);
  // 0xC4 0x7C is one GBK character whose trail byte looks like a bar.
  EXPECT_EQ(dialog_filter_text("\xC4\x7C|*"), "\xC4\x7C\0*\0\0"s);
}

struct Recorded {
  std::vector<std::string> taken;
  std::vector<std::string> refused;
};

Recorded take_in_recorded(const std::vector<IntakeName>& names) {
  Recorded r;
  take_in_files(
      names, [&](const std::string& text) { r.taken.push_back(text); },
      [&](const std::string& text) { r.refused.push_back(text); });
  return r;
}

TEST(FileIntake, EachFileIsTakenInAloneAndInOrder) {
  const auto r = take_in_recorded({{"C:\\a.exe", true, L"C:\\a.exe"}, {"C:\\b.lnk", true, L"C:\\b.lnk"}});
  EXPECT_EQ(r.taken, (std::vector<std::string>{"C:\\a.exe", "C:\\b.lnk"}));
  EXPECT_TRUE(r.refused.empty());
}

TEST(FileIntake, InexactNameIsRefusedAndTheOthersStillTakenIn) {
  const auto r =
      take_in_recorded({{"C:\\?.exe", false, L"C:\\\xD55C.exe"}, {"C:\\b.exe", true, L"C:\\b.exe"}});
  EXPECT_EQ(r.taken, (std::vector<std::string>{"C:\\b.exe"}));
  EXPECT_EQ(r.refused, (std::vector<std::string>{kUnrepresentableNameText}));
}

TEST(FileIntake, EmptyNameDoesNothing) {
  const auto r = take_in_recorded({IntakeName{"", true, L""}});
  EXPECT_TRUE(r.taken.empty());
  EXPECT_TRUE(r.refused.empty());
}

TEST(FileIntake, DropRouteFollowsTheShellsIntegrityLevel) {
  constexpr unsigned long kMedium = 0x2000, kHigh = 0x3000;
  const struct {
    std::optional<unsigned long> own, shell;
    DropRoute route;
  } cases[] = {
      {kHigh, kMedium, DropRoute::ShellMessages},  // elevated under UAC: OLE from the shell is blocked
      {kHigh, kHigh, DropRoute::Ole},              // UAC off, or an elevated shell
      {kMedium, kMedium, DropRoute::Ole},
      {kMedium, kHigh, DropRoute::Ole},
      {std::nullopt, kMedium, DropRoute::Ole},  // levels unknown: before Vista there is no such block
      {kHigh, std::nullopt, DropRoute::Ole},
  };
  for (const auto& c : cases) EXPECT_EQ(choose_drop_route(c.own, c.shell), c.route);
}

}  // namespace
}  // namespace pravex
