#include "intake/file_intake_win32.h"

#include <gtest/gtest.h>
#include <ole2.h>

#include "intake/file_intake_win32_test.h"

namespace pravex {
namespace {

using testing::IntakeFolder;
using testing::wide;

TEST(AnsiName, ExactOnlyWhenTheCodePageHoldsEveryCharacter) {
  ASSERT_EQ(GetACP(), 936u) << "the test prefixes run in the GBK code page";
  const struct {
    std::wstring wide;
    bool exact;
    std::string ansi;  // checked for exact names only
  } cases[] = {
      {L"C:\\a\\b.exe", true, "C:\\a\\b.exe"},
      {L"C:\\\x6D4B\x8BD5 \x7A0B\x5E8F.exe", true, "C:\\测试 程序.exe"},
      {L"C:\\\x00E9.exe", true, "C:\\é.exe"},  // a pinyin letter GBK has
      {L"C:\\\xD55C\xAE00.exe", false, ""},    // Korean
      {L"C:\\\xD83D\xDE00.exe", false, ""},    // an emoji, a surrogate pair
      {L"C:\\\x00C0.exe", false, ""},          // no best-fit "A" for a letter GBK lacks
      {L"", true, ""},
  };
  for (const auto& c : cases) {
    const IntakeName name = ansi_name_from_wide(c.wide);
    EXPECT_EQ(name.exact, c.exact) << name.ansi;
    EXPECT_EQ(name.wide, c.wide);
    if (c.exact) {
      EXPECT_EQ(name.ansi, c.ansi);
    }
  }
}

class Shortcuts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(Shortcuts, TargetAndArgumentsAsOneText) {
  IntakeFolder folder;
  const std::string exe = folder.copy_of_this_program("测试 程序.exe");
  const std::string with_arguments = folder.shortcut("带参数.lnk", exe, "-a \"b c\" 参数");
  const std::string without_arguments = folder.shortcut("无参数.lnk", exe, "");
  const std::string without_dot = folder.shortcut("无点lnk.lnk", exe, "-x");

  EXPECT_EQ(resolve_shortcut(with_arguments), exe + " -a \"b c\" 参数");
  EXPECT_EQ(resolve_shortcut(without_arguments), exe);
  // The reader appends ".lnk" to a name that ends in "lnk" without it.
  EXPECT_EQ(resolve_shortcut(folder.path("无点lnk")), exe + " -x");
  EXPECT_EQ(resolve_shortcut(without_dot), exe + " -x");
}

TEST_F(Shortcuts, UnreadableShortcutGivesEmptyText) {
  IntakeFolder folder;
  folder.file(L"broken.lnk", "this is not a shell link");
  folder.file(L"empty.lnk", "");
  EXPECT_EQ(resolve_shortcut(folder.path("broken.lnk")), "");
  EXPECT_EQ(resolve_shortcut(folder.path("empty.lnk")), "");
  EXPECT_EQ(resolve_shortcut(folder.path("missing.lnk")), "");
}

TEST_F(Shortcuts, ShortcutToAnUnrepresentableTargetIsUnreadable) {
  IntakeFolder folder;
  const std::wstring korean = folder.file(L"\xD55C.exe", "MZ");
  Microsoft::WRL::ComPtr<IShellLinkW> link;
  Microsoft::WRL::ComPtr<IPersistFile> persist;
  const std::string shortcut = folder.path("韩文.lnk");
  ASSERT_TRUE(
      SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))));
  ASSERT_TRUE(SUCCEEDED(link->SetPath(korean.c_str())));
  ASSERT_TRUE(SUCCEEDED(link.As(&persist)));
  ASSERT_TRUE(SUCCEEDED(persist->Save(wide(shortcut).c_str(), TRUE)));
  EXPECT_EQ(resolve_shortcut(shortcut), "");
  DeleteFileW(wide(shortcut).c_str());
}

TEST_F(Shortcuts, IntakeTextFollowsTheLnkRule) {
  IntakeFolder folder;
  const std::string exe = folder.copy_of_this_program("测试 程序.exe");
  const std::string shortcut = folder.shortcut("带参数.lnk", exe, "-a");
  const std::string upper = folder.shortcut("大写.LNK", exe, "-a");
  folder.file(L"broken.lnk", "garbage");

  EXPECT_EQ(intake_text(exe), exe);
  EXPECT_EQ(intake_text(shortcut), exe + " -a");
  EXPECT_EQ(intake_text(upper), upper);  // upper-case letters: taken as it is, unresolved
  EXPECT_EQ(intake_text(folder.path("broken.lnk")), std::nullopt);
  EXPECT_EQ(intake_text("C:\\a.exe\r\nC:\\b.exe\r\n"), "C:\\a.exe\r\nC:\\b.exe\r\n");
}

TEST(ShellDrops, WindowAcceptsFilesAndOpensItsMessageFilter) {
  const HWND window =
      CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  EXPECT_TRUE(accept_shell_drops(window));
  EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  DestroyWindow(window);
}

TEST(IntegrityLevels, OwnLevelIsKnownAndTheShellsIsAtLeastAsHighWhenKnown) {
  const auto own = own_integrity_level();
  ASSERT_TRUE(own.has_value());
  EXPECT_GE(*own, 0x1000ul);  // at least low
  // Nothing in a test prefix runs below the test program.
  if (const auto shell = shell_integrity_level()) {
    EXPECT_GE(*shell, *own);
  }
}

}  // namespace
}  // namespace pravex
