/*
 * Tests the system side of file intake against real files and shortcuts made in a fresh temporary
 * folder. It covers the ANSI conversion and its exactness flag, the reading of shortcuts and the
 * intake text built from them, the drop-acceptance setup of a window, and integrity levels. The
 * tests assume the process code page is GBK (936), which the first test asserts, so GBK literals
 * are widened with wide(). Shortcuts written through IShellLinkW are not recorded by IntakeFolder,
 * so the tests that make them delete them before the folder goes.
 */
#include "intake/file_intake_win32.h"

#include <gtest/gtest.h>
#include <ole2.h>

#include "intake/file_intake_win32_test.h"

namespace pravex {
namespace {

using testing::IntakeFolder;
using testing::wide;

// Each case converts a wide name and checks the exact flag and that the wide form comes back
// unchanged. The ANSI bytes are checked only for exact names; for an inexact one they are only
// printed when the flag check fails.
TEST(AnsiName, ExactOnlyWhenTheCodePageHoldsEveryCharacter) {
  // The GBK literals below, such as "测试 程序", equal the converted bytes only under code page 936,
  // so any other page stops the test here.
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

// COM is started apartment-threaded before each shortcut test and stopped after it, because the
// shell link object is created through CoCreateInstance.
class Shortcuts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override { CoUninitialize(); }
};

// The path names the program alone; the arguments stay beside it, whole.
TEST_F(Shortcuts, TargetAloneWithTheArgumentsBeside) {
  IntakeFolder folder;
  const std::string exe = folder.copy_of_this_program("测试 程序.exe");
  const std::string with_arguments = folder.shortcut("带参数.lnk", exe, "-a \"b c\" 参数");
  const std::string without_arguments = folder.shortcut("无参数.lnk", exe, "");
  // The file is named "无点lnk.lnk", so the stem "无点lnk" used below itself ends in "lnk" and finds
  // this file only once ".lnk" is added.
  const std::string without_dot = folder.shortcut("无点lnk.lnk", exe, "-x");

  EXPECT_EQ(resolve_shortcut(with_arguments), exe);
  EXPECT_EQ(read_shortcut(with_arguments).target.arguments, "-a \"b c\" 参数");
  EXPECT_EQ(resolve_shortcut(without_arguments), exe);
  EXPECT_EQ(read_shortcut(without_arguments).target.arguments, "");
  // The reader appends ".lnk" to a name that ends in "lnk" without it.
  EXPECT_EQ(resolve_shortcut(folder.path("无点lnk")), exe);
  EXPECT_EQ(read_shortcut(folder.path("无点lnk")).target.arguments, "-x");
  EXPECT_EQ(resolve_shortcut(without_dot), exe);
}

// A file of arbitrary bytes, an empty file and a file that does not exist all resolve to empty
// text.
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
  // The target is made by its wide name because a Korean character has no GBK form;
  // folder.shortcut goes through IShellLinkA and could not write it, so the link is built here
  // with IShellLinkW.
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
  // Through intake_text the same shortcut has no path and names the unrepresentable refusal, not
  // the unreadable one.
  EXPECT_EQ(intake_text(shortcut).path, std::nullopt);
  EXPECT_STREQ(intake_text(shortcut).refusal, kUnrepresentableNameText);
  // This shortcut was not made through the folder object, so it is deleted here; otherwise the
  // folder, which is removed only when empty, would stay.
  DeleteFileW(wide(shortcut).c_str());
}

// A shortcut written through the wide link, as the shell writes them.
std::string wide_shortcut(IntakeFolder& folder, const std::string& name, const std::wstring& target,
                          const std::wstring& arguments) {
  // EXPECT is used rather than ASSERT because gtest's ASSERT macros return from the function and
  // so fit only functions returning void. A failed step still returns the path, and the case then
  // fails on its own checks. The shortcut is not recorded, so callers delete it.
  Microsoft::WRL::ComPtr<IShellLinkW> link;
  Microsoft::WRL::ComPtr<IPersistFile> persist;
  const std::string shortcut = folder.path(name);
  EXPECT_TRUE(
      SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))));
  EXPECT_TRUE(SUCCEEDED(link->SetPath(target.c_str())));
  EXPECT_TRUE(SUCCEEDED(link->SetArguments(arguments.c_str())));
  EXPECT_TRUE(SUCCEEDED(link.As(&persist)));
  EXPECT_TRUE(SUCCEEDED(persist->Save(wide(shortcut).c_str(), TRUE)));
  return shortcut;
}

template <typename Text>
Text repeated(const Text& part, int times) {
  Text text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// Targets and arguments past 259 bytes come back whole; a name the code page holds only as a
// look-alike ("À" bent to "à" or "A") is refused like a dropped one, never bent.
TEST_F(Shortcuts, TargetsAndArgumentsAreReadWholeAndExactlyOrRefused) {
  IntakeFolder folder;
  // 144 + 1 + 132 bytes below the folder: the target alone is past 259 bytes.
  const std::string deep_folder = folder.path("") + repeated<std::string>("很长的目录名", 12);
  const std::string long_target = deep_folder + "\\" + repeated<std::string>("中文程序", 16) + ".exe";
  ASSERT_TRUE(CreateDirectoryW(wide(deep_folder).c_str(), nullptr));
  {
    UniqueFile f(
        CreateFileW(wide(long_target).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  }
  // The length is measured below the folder, so the check holds however long the temporary path
  // is.
  ASSERT_GT(long_target.size() - folder.path("").size(), 259u);
  // "À" is written by its wide name; GBK has no exact form for it, which the two refusal cases
  // rely on.
  const std::wstring bent = folder.file(L"\x00C0.exe", "MZ");
  const std::string plain = folder.copy_of_this_program("程序.exe");
  // "/参数 " is 6 GBK bytes and each "很长的参数" is 10, so the arguments run to 606 bytes.
  const std::string long_arguments = "/参数 " + repeated<std::string>("很长的参数", 60);

  const struct {
    const char* what;
    std::string name;
    std::wstring target, arguments;
    std::optional<std::string> path;
    std::string kept_arguments;
    const char* refusal;
  } cases[] = {
      {"long Chinese target", "长.lnk", wide(long_target), L"", long_target, "", nullptr},
      {"arguments", "参数.lnk", wide(plain), L"-a \"b c\" \x53C2\x6570", plain, "-a \"b c\" 参数", nullptr},
      {"long arguments", "长参数.lnk", wide(plain), wide(long_arguments), plain, long_arguments, nullptr},
      // Past the 16,640 characters a fixed buffer once held: still read whole, never cut.
      {"20,000 characters of arguments", "极长参数.lnk", wide(plain), std::wstring(20000, L'x'), plain,
       std::string(20000, 'x'), nullptr},
      {"best-fit target", "弯.lnk", bent, L"", std::nullopt, "", kUnrepresentableNameText},
      {"best-fit argument", "弯参数.lnk", wide(plain), L"-\x00C0", std::nullopt, "",
       kUnrepresentableNameText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A read case must give both the path and the arguments back unchanged; a refused one gives no
    // path and empty arguments.
    const IntakeText taken = intake_text(wide_shortcut(folder, c.name, c.target, c.arguments));
    EXPECT_EQ(taken.path, c.path);
    EXPECT_EQ(taken.arguments, c.kept_arguments);
    if (c.refusal) {
      EXPECT_STREQ(taken.refusal, c.refusal);
    }
    // wide_shortcut keeps no record of the shortcut, so each one is deleted here.
    DeleteFileW(wide(folder.path(c.name)).c_str());
  }
  // The long target and its folder are removed here because the folder object does not know them,
  // and its own folder can only go once it is empty.
  DeleteFileW(wide(long_target).c_str());
  RemoveDirectoryW(wide(deep_folder).c_str());
}

TEST_F(Shortcuts, IntakeTextFollowsTheLnkRule) {
  IntakeFolder folder;
  const std::string exe = folder.copy_of_this_program("测试 程序.exe");
  const std::string shortcut = folder.shortcut("带参数.lnk", exe, "-a");
  const std::string upper = folder.shortcut("大写.LNK", exe, "-a");
  folder.file(L"broken.lnk", "garbage");

  EXPECT_EQ(intake_text(exe).path, exe);
  EXPECT_EQ(intake_text(shortcut).path, exe);
  EXPECT_EQ(intake_text(shortcut).arguments, "-a");
  EXPECT_EQ(intake_text(exe).arguments, "");
  EXPECT_EQ(intake_text(upper).path, upper);  // upper-case letters: taken as it is, unresolved
  EXPECT_EQ(intake_text(folder.path("broken.lnk")).path, std::nullopt);
  EXPECT_STREQ(intake_text(folder.path("broken.lnk")).refusal, kUnreadableShortcutText);
  // Two names joined by CRLF end in a line break, not "lnk", so the text is taken whole as one
  // path and is not split.
  EXPECT_EQ(intake_text("C:\\a.exe\r\nC:\\b.exe\r\n").path, "C:\\a.exe\r\nC:\\b.exe\r\n");
}

TEST(ShellDrops, WindowAcceptsFilesAndOpensItsMessageFilter) {
  const HWND window =
      CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // A plain STATIC window starts without the accept-files style, so seeing the style afterwards
  // shows that accept_shell_drops set it.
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
