// Files taken in from outside: the open-file dialog of the "…" button, and a real OLE drag and
// drop from another process onto the window.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "app/control_ids.h"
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
  static bool closed(HWND dialog) { return wait_until([dialog] { return !IsWindow(dialog); }); }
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

// A minimal drag source for DoDragDrop: it drops as soon as OLE asks.
class DropAtOnce : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDropSource) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the test's stack
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return ++asked_ > 3 ? DRAGDROP_S_DROP : S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  int asked_ = 0;
};

TEST_F(IntakeTest, FilesDraggedFromAnotherProcessAreTakenInOneByOne) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  const std::string folder = test_bin_dir();
  const auto data = testing::FileData::make(
      testing::make_hdrop({testing::wide(folder + "target_app.exe"), testing::wide(folder + "netsh.exe")}));
  const RECT body = screen_rect(app_->control(ids::kResultBox));
  SetCursorPos(body.left + 20, body.top + 10);
  DropAtOnce source;
  DWORD effect = 0;
  DoDragDrop(data.Get(), &source, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
  EXPECT_NE(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
  // Each file runs alone, in drop order: the last one is left in the path box.
  EXPECT_TRUE(wait_until([this, &folder] { return path_box() == folder + "netsh.exe"; })) << path_box();
  EXPECT_TRUE(wait_until([this] { return result() == kRevoked; })) << result();
  OleUninitialize();
}

}  // namespace
}  // namespace pravex::e2e
