// Files taken in from outside: the open-file dialog of the "…" button, and a real OLE drag and
// drop from another process onto the window.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include "app/control_ids.h"
#include "base/win32_handles.h"
#include "intake/file_intake_win32_test.h"
#include "tests/e2e/harness.h"
#include "tests/fixtures/shell_drop_route.h"

namespace pravex::e2e {
namespace {

const std::string kRevoked = "已撤销该程序拥有的权限\r\n";
const std::string kUserKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";

class IntakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    remove_settings_file();
    remove_registry_value(HKEY_CURRENT_USER, kUserKey, target_, 0);
    app_ = std::make_unique<PravexApp>();
    ASSERT_TRUE(app_->main());
  }
  void TearDown() override { remove_registry_value(HKEY_CURRENT_USER, kUserKey, target_, 0); }

  HWND open_dialog() {
    post_click(app_->find("…"));
    HWND dialog = nullptr;
    wait_until([&dialog] {
      dialog = FindWindowA("#32770", nullptr);
      return dialog && IsWindowVisible(dialog);
    });
    return dialog;
  }
  static bool closed(HWND dialog) {
    return wait_until([dialog] { return !IsWindow(dialog); });
  }
  std::string path_box() const { return text_of(app_->control(ids::kPathBox)); }
  std::string result() const { return text_of(app_->control(ids::kResultBox)); }

  std::string target_ = test_bin_dir() + "target_app.exe";
  std::unique_ptr<PravexApp> app_;
};

TEST_F(IntakeTest, ChoosingAFileRunsTheTasksAtOnce) {
  HWND dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  save_screenshot("open-dialog");
  set_text(GetDlgItem(dialog, 0x47C), target_);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(closed(dialog));
  EXPECT_TRUE(wait_until([this] { return path_box() == target_; })) << path_box();
  EXPECT_TRUE(wait_until([this] { return result() == kRevoked; })) << result();
}

TEST_F(IntakeTest, CancellingBeforeAnyChoiceOnlyClearsTheResultBox) {
  HWND dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(result(), "");  // cleared before the dialog shows
  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(closed(dialog));
  Sleep(300);
  EXPECT_EQ(result(), "");
  EXPECT_EQ(path_box(), "将文件拖入此处或点…导入文件");
}

TEST_F(IntakeTest, CancellingAfterAChoiceRunsTheTasksAgainForThatFile) {
  HWND dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  set_text(GetDlgItem(dialog, 0x47C), target_);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(closed(dialog));
  ASSERT_TRUE(wait_until([this] { return result() == kRevoked; })) << result();
  click(app_->find("管理权限", "Button"));
  dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(closed(dialog));
  EXPECT_TRUE(wait_until([this] { return result() == "已赐予该程序以下权限\r\n管理员权限 "; })) << result();
  EXPECT_EQ(path_box(), target_);
  std::string data;
  DWORD type = 0;
  EXPECT_TRUE(registry_value(HKEY_CURRENT_USER, kUserKey, target_, 0, data, type));
}

TEST_F(IntakeTest, FilesDraggedFromAnotherProcessAreTakenInOneByOne) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  const std::string folder = test_bin_dir();
  const std::string other = folder + "target_app_case.exe";
  remove_registry_value(HKEY_CURRENT_USER, kUserKey, other, 0);
  click(app_->find("管理权限", "Button"));
  EXPECT_NE(drag_files_onto(app_->control(ids::kResultBox), {target_, other}),
            static_cast<DWORD>(DROPEFFECT_MOVE));
  // Each file runs alone, in drop order: the last one is left in the path box, and the result box
  // keeps both reports, each under its file's name.
  const std::string granted = "已赐予该程序以下权限\r\n管理员权限 \r\n";
  EXPECT_TRUE(wait_until([this, &other] { return path_box() == other; })) << path_box();
  EXPECT_TRUE(wait_until([this, &granted, &other] {
    return result() == target_ + "\r\n" + granted + other + "\r\n" + granted;
  })) << result();
  for (const std::string& file : {target_, other}) {
    std::string data;
    DWORD type = 0;
    EXPECT_TRUE(registry_value(HKEY_CURRENT_USER, kUserKey, file, 0, data, type)) << file;
    EXPECT_STREQ(data.c_str(), "RUNASADMIN ") << file;
  }
  remove_registry_value(HKEY_CURRENT_USER, kUserKey, other, 0);
  OleUninitialize();
}

TEST_F(IntakeTest, OneDraggedFileKeepsTodaysReport) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  click(app_->find("管理权限", "Button"));
  drag_files_onto(app_->control(ids::kResultBox), {target_});
  EXPECT_TRUE(wait_until([this] { return result() == "已赐予该程序以下权限\r\n管理员权限 "; })) << result();
  EXPECT_EQ(path_box(), target_);
  OleUninitialize();
}

// A game launcher's or a browser profile's shortcut: the program is named by its target alone in
// the user entry and in the firewall rule, and "运行程序" starts it with the shortcut's arguments.
TEST(ShortcutIntakeTest, ShortcutArgumentsReachTheStartedProgramAndNothingElse) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  const std::string target = test_bin_dir() + "target_app.exe";
  const std::string arguments = "-profile \"演示 一\" --x";
  const std::string record_key = "SOFTWARE\\Qvmt\\";
  const std::string netsh_log = artifacts_dir() + "shortcut-netsh-" + prefix_kind() + ".log";
  const std::string started_log = artifacts_dir() + "shortcut-started-" + prefix_kind() + ".log";
  const auto forget = [&] {
    remove_registry_value(HKEY_CURRENT_USER, kUserKey, target, 0);
    remove_registry_value(HKEY_CURRENT_USER, kUserKey, target + " " + arguments, 0);
    for (REGSAM view : {REGSAM{KEY_WOW64_64KEY}, REGSAM{KEY_WOW64_32KEY}})
      remove_registry_value(HKEY_LOCAL_MACHINE, record_key, "PravexDemoApp", view);
    DeleteFileA(netsh_log.c_str());
    DeleteFileA(started_log.c_str());
  };
  forget();
  remove_settings_file();
  {
    testing::IntakeFolder folder;
    const std::string shortcut = folder.shortcut("游戏启动.lnk", target, arguments);
    PravexApp app({"PRAVEX_NETSH_LOG=" + netsh_log, "PRAVEX_TARGET_LOG=" + started_log});
    ASSERT_TRUE(app.main());
    for (const char* box : {"管理权限", "运行程序", "禁止连网"}) click(app.find(box, "Button"));
    drag_files_onto(app.control(ids::kResultBox), {shortcut});

    EXPECT_TRUE(wait_until([&app, &target] { return text_of(app.control(ids::kPathBox)) == target; }))
        << text_of(app.control(ids::kPathBox));
    // The target makes its log before it writes its command line into it: wait for the line.
    EXPECT_TRUE(wait_until([&started_log] { return !read_file(started_log).empty(); }));
    const std::string command_line = read_file(started_log);
    EXPECT_NE(command_line.find(target), std::string::npos) << command_line;
    EXPECT_NE(command_line.find(target + "\" " + arguments), std::string::npos) << command_line;
    EXPECT_TRUE(
        wait_until([&netsh_log] { return read_file(netsh_log).find("action=block") != std::string::npos; }));
    const std::string netsh = read_file(netsh_log);
    EXPECT_NE(netsh.find("program=\"" + target + "\"  action=block"), std::string::npos) << netsh;
    EXPECT_EQ(netsh.find("-profile"), std::string::npos) << netsh;
    std::string data;
    DWORD type = 0;
    EXPECT_TRUE(registry_value(HKEY_CURRENT_USER, kUserKey, target, 0, data, type));
    EXPECT_STREQ(data.c_str(), "RUNASADMIN ");
    EXPECT_FALSE(registry_value(HKEY_CURRENT_USER, kUserKey, target + " " + arguments, 0, data, type));
  }
  forget();
  OleUninitialize();
}

// A drop block's bytes as the shell hands them across, which leaves them in a memory block of the
// tool's process (WM_COPYGLOBALDATA, stood in for under Wine by the test build of the tool); the
// handle of that block, or null when none was made.
HGLOBAL block_in_tool(HWND window, const std::string& bytes) {
  COPYDATASTRUCT data{fixtures::kCopyGlobalDataMark, static_cast<DWORD>(bytes.size()),
                      const_cast<char*>(bytes.data())};
  DWORD_PTR block = 0;
  if (!SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000,
                           &block))
    return nullptr;
  return reinterpret_cast<HGLOBAL>(block);
}

std::string block_bytes(HGLOBAL block) {
  const std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

// A drop block of the tool's process naming `files`, as the shell makes one; null when none was made.
HGLOBAL drop_in_tool(HWND window, const std::vector<std::string>& files) {
  std::vector<std::wstring> names;
  for (const std::string& file : files) names.push_back(testing::wide(file));
  return block_in_tool(window, block_bytes(testing::make_hdrop(names)));
}

bool post_drop(HWND window, HGLOBAL block) {
  return block && PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
}

// Sends WM_DROPFILES as another process at the shell's level can.
bool post_drop_files(HWND window, const std::vector<std::string>& files) {
  return post_drop(window, drop_in_tool(window, files));
}

// The tool built with the shell's WM_DROPFILES route in place of the OLE one. A drop that comes
// by that message may come from any process at the shell's level: it fills the path box only.
class ShellRouteIntakeTest : public IntakeTest {
 protected:
  void SetUp() override {
    remove_settings_file();
    remove_registry_value(HKEY_CURRENT_USER, kUserKey, target_, 0);
    app_ = std::make_unique<PravexApp>(std::vector<std::string>{}, test_bin_dir() + "Pravex_shell_drops.exe");
    ASSERT_TRUE(app_->main());
  }
  bool user_entry_written() const {
    std::string data;
    DWORD type = 0;
    return registry_value(HKEY_CURRENT_USER, kUserKey, target_, 0, data, type);
  }
};

TEST_F(ShellRouteIntakeTest, ADroppedFileRunsNothingUntilTheExecuteClick) {
  ASSERT_TRUE(GetWindowLongA(app_->main(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  click(app_->find("管理权限", "Button"));
  ASSERT_TRUE(post_drop_files(app_->main(), {target_}));
  EXPECT_TRUE(wait_until([this] { return path_box() == target_; })) << path_box();
  EXPECT_TRUE(wait_until([this] { return result() == "\r\n 文件已放入路径框，请点击“执行任务”"; }))
      << result();
  Sleep(500);
  EXPECT_FALSE(user_entry_written());
  click(app_->find("执行任务"));
  EXPECT_TRUE(wait_until([this] { return result() == "已赐予该程序以下权限\r\n管理员权限 "; })) << result();
  EXPECT_TRUE(user_entry_written());
}

// Drop blocks that anything at the shell's level could make: each is refused unread, and a block
// that was taken in and released is not read or released again when it comes a second time.
TEST_F(ShellRouteIntakeTest, CraftedDropsLeaveTheToolUpAndThePathBoxUnchanged) {
  const HWND window = app_->main();
  const HGLOBAL first = drop_in_tool(window, {target_});
  ASSERT_TRUE(post_drop(window, first));
  ASSERT_TRUE(wait_until([this] { return path_box() == target_; })) << path_box();

  const std::wstring crafted = L"C:\\crafted.exe";
  const std::string name(reinterpret_cast<const char*>(crafted.c_str()),
                         (crafted.size() + 1) * sizeof(wchar_t));
  const auto head = [](DWORD files_offset, bool wide_names) {
    DROPFILES fields{};
    fields.pFiles = files_offset;
    fields.fWide = wide_names;
    return std::string(reinterpret_cast<const char*>(&fields), sizeof fields);
  };
  std::string many;
  for (int i = 0; i < 1001; ++i) many += std::string("C:\\crafted.exe") + '\0';
  const std::vector<std::string> blocks = {
      std::string(8, '\0'),                                  // shorter than a head
      head(0x7FFF0000, true) + name + std::string(2, '\0'),  // list far outside the block
      head(sizeof(DROPFILES), true) + name + "ab",           // wide list without its double zero
      head(sizeof(DROPFILES), false) + "C:\\crafted.exe",    // narrow list without its double zero
      head(sizeof(DROPFILES), false) + many + '\0',          // more names than a drop holds
  };
  for (const std::string& bytes : blocks) ASSERT_TRUE(post_drop(window, block_in_tool(window, bytes)));
  for (const WPARAM value :
       {WPARAM{0}, WPARAM{1}, WPARAM{0x12345678}, ~WPARAM{0xF}, reinterpret_cast<WPARAM>(first)})
    ASSERT_TRUE(PostMessageW(window, WM_DROPFILES, value, 0));

  EXPECT_FALSE(wait_until([this] { return path_box() != target_; }, 1500)) << path_box();
  EXPECT_EQ(app_->wait_for_exit(0), static_cast<DWORD>(STILL_ACTIVE));
  // The route still works after them all, and it serves messages in order: every crafted block
  // above has been handled by the time this one shows.
  const std::string other = test_bin_dir() + "target_app_case.exe";
  ASSERT_TRUE(post_drop_files(window, {other}));
  EXPECT_TRUE(wait_until([this, &other] { return path_box() == other; })) << path_box();
  save_screenshot("crafted-drops");
}

}  // namespace
}  // namespace pravex::e2e
