/*
 * Drives the real open-file dialog from a thread timer. While OpenFileDialog::choose runs its
 * modal loop, drive_dialog finds the visible dialog of this thread and records the folder, file
 * name and file types it shows. It then chooses a file or cancels, as the DialogScript says. run
 * sets g_script just before the dialog and clears it after. The tests check the start folder, the
 * two filter entries, the kept name across a cancel, and that a name outside the code page keeps
 * its wide form but is not exact.
 */
#include "intake/open_dialog_win32.h"

#include <gtest/gtest.h>
#include <ole2.h>
#include <shlobj.h>

#include "intake/file_intake_win32_test.h"

namespace pravex {
namespace {

using testing::IntakeFolder;
using testing::wide;

constexpr int kFileNameControl = 0x47C;  // cmb13
constexpr int kFileTypeControl = 0x470;  // cmb1

// What the "user" does in the next dialog, and what the dialog showed when it came up.
struct DialogScript {
  std::wstring file_to_choose;  // empty: cancel
  bool done = false;
  std::wstring folder_shown;
  std::wstring name_shown;
  std::vector<std::wstring> file_types;
};

DialogScript choosing(const std::wstring& file) {
  DialogScript script;
  script.file_to_choose = file;
  return script;
}

// The timer callback has no parameter of its own for the script, so run passes it through this
// global.
DialogScript* g_script = nullptr;

BOOL CALLBACK find_dialog(HWND window, LPARAM found) {
  wchar_t class_name[16] = {};
  GetClassNameW(window, class_name, 16);
  // "#32770" is the dialog window class; the first visible one stops the enumeration by returning
  // FALSE.
  if (std::wstring(class_name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

std::wstring control_text(HWND dialog, int id) {
  wchar_t text[MAX_PATH] = {};
  GetDlgItemTextW(dialog, id, text, MAX_PATH);
  return text;
}

void read_and_act(HWND dialog, DialogScript& script) {
  wchar_t folder[MAX_PATH] = {};
  SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
  script.folder_shown = folder;
  script.name_shown = control_text(dialog, kFileNameControl);
  const HWND types = GetDlgItem(dialog, kFileTypeControl);
  const auto count = SendMessageW(types, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t type[MAX_PATH] = {};
    SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(type));
    script.file_types.push_back(type);
  }
  if (script.file_to_choose.empty()) {
    // The command is posted, not sent, so the dialog's own loop handles it after this callback
    // returns.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  } else {
    SetDlgItemTextW(dialog, kFileNameControl, script.file_to_choose.c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  }
  // Marks the script as used, so a dialog still showing on a later tick is cancelled.
  script.done = true;
}

// Runs inside the dialog's own message loop on this thread. A dialog still up after the script has
// acted (an error box, say) is cancelled, so a failing test ends instead of waiting for a user.
void CALLBACK drive_dialog(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_script) return;
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), find_dialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) return;
  if (g_script->done) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  } else {
    read_and_act(dialog, *g_script);
  }
}

class OpenDialog : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OleInitialize(nullptr), S_OK); }
  void TearDown() override { OleUninitialize(); }

  IntakeName run(OpenFileDialog& dialog, DialogScript& script) {
    g_script = &script;
    // A thread timer without a window: the dialog's modal loop dispatches its WM_TIMER messages,
    // which call drive_dialog every 50 ms.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, drive_dialog);
    IntakeName chosen = dialog.choose(nullptr);
    KillTimer(nullptr, timer);
    g_script = nullptr;
    // done stays false only when no dialog was ever found.
    EXPECT_TRUE(script.done);
    return chosen;
  }
};

TEST_F(OpenDialog, CancelBeforeAnyChoiceGivesNothing) {
  OpenFileDialog dialog;
  DialogScript cancel;
  const IntakeName chosen = run(dialog, cancel);
  EXPECT_TRUE(chosen.ansi.empty());
  EXPECT_TRUE(chosen.wide.empty());
}

TEST_F(OpenDialog, ShowsTheDesktopAndBothFileTypes) {
  wchar_t desktop[MAX_PATH] = {};
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, TRUE));
  OpenFileDialog dialog;
  DialogScript cancel;
  run(dialog, cancel);
  std::wstring shown = cancel.folder_shown;
  // The folder may be shown with a trailing backslash, so it is dropped before comparing.
  if (!shown.empty() && shown.back() == L'\\') shown.pop_back();
  EXPECT_EQ(shown, std::wstring(desktop));
  EXPECT_EQ(cancel.file_types, (std::vector<std::wstring>{wide("应用程序"), wide("所有文件")}));
  EXPECT_EQ(cancel.name_shown, L"");
}

TEST_F(OpenDialog, CancelAfterAChoiceGivesTheEarlierFileAgain) {
  IntakeFolder folder;
  const std::string exe = folder.copy_of_this_program("测试 程序.exe");
  OpenFileDialog dialog;

  DialogScript choose = choosing(wide(exe));
  const IntakeName first = run(dialog, choose);
  EXPECT_TRUE(first.exact);
  EXPECT_EQ(first.ansi, exe);

  DialogScript cancel;
  const IntakeName again = run(dialog, cancel);
  EXPECT_EQ(cancel.name_shown, L"") << "the kept name is not shown as the initial file name";
  EXPECT_EQ(again.ansi, exe);
  EXPECT_TRUE(again.exact);
}

TEST_F(OpenDialog, ChosenNameIsReadInItsWideForm) {
  IntakeFolder folder;
  const std::wstring korean = folder.file(L"\xD55C\xAE00.exe", "MZ");
  OpenFileDialog dialog;
  DialogScript choose = choosing(korean);
  const IntakeName chosen = run(dialog, choose);
  EXPECT_EQ(chosen.wide, korean);
  // The Korean name has no GBK form, so the choice is not exact, yet its wide form comes through
  // whole.
  EXPECT_FALSE(chosen.exact);
}

}  // namespace
}  // namespace pravex
