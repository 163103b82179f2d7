// Files taken in from outside: the open-file dialog of the "…" button, and a real OLE drag and
// drop from another process onto the window.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include "app/control_ids.h"
#include "base/win32_handles.h"
#include "intake/file_intake_win32_test.h"
#include "tests/e2e/harness.h"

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

// Sends WM_DROPFILES as another process at the shell's level can: the drop block is written into
// the tool's own memory (a drop handle of this process means nothing there), then posted.
bool post_drop_files(HWND window, const std::vector<std::string>& files) {
  std::vector<std::wstring> names;
  for (const std::string& file : files) names.push_back(testing::wide(file));
  const HGLOBAL drop = testing::make_hdrop(names);
  const SIZE_T size = GlobalSize(drop);
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  const UniqueHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process_id));
  void* remote = process
                     ? VirtualAllocEx(process.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                     : nullptr;
  const void* block = GlobalLock(drop);
  const bool written = remote && block && WriteProcessMemory(process.get(), remote, block, size, nullptr);
  GlobalUnlock(drop);
  GlobalFree(drop);
  return written && PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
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

}  // namespace
}  // namespace pravex::e2e
