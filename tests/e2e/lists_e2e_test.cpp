// The three permission lists end to end: the buttons, what each list shows from the registry, how a
// missing program is drawn, and taking a permission away from the list.
#include <windows.h>
// clang-format off
#include <commctrl.h>
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/control_ids.h"
#include "tests/e2e/harness.h"

namespace pravex::e2e {
namespace {

// The tests write DEP tokens under this key in HKEY_LOCAL_MACHINE and user tokens under the same
// path in HKEY_CURRENT_USER (kUserKey); the two lists read them from there.
const std::string kMachineKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
const std::string kUserKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
// Values under this key are named by rule name and hold the time text; the blocked list shows the
// name in column 0 and the text in column 1.
const std::string kRecordKey = "SOFTWARE\\Qvmt\\";
// The tests use this path as the missing program: the user list shows its file name part "消失的
// 程序.exe" and draws its row grey on navy, unlike target_.
const std::string kGoneProgram = "C:\\Pravex 已删除\\消失的 程序.exe";
// This one name is both the record value and the netsh rule; the blocked list finds its row in
// column 0, and unblocking must delete the rule of this name.
const std::string kRuleName = "Pravex演示程序";
// Pixel counts compare exact COLORREFs, so any blended or near shade of these two is not counted.
const COLORREF kNavy = RGB(0, 0, 128);
const COLORREF kGrey = RGB(128, 128, 128);

// Every prefix kind other than "win32" is taken as 64-bit, and that decides which registry view
// machine entries are written to and checked in.
bool on_64bit_prefix() { return prefix_kind() != "win32"; }

// The DEP list's cell for the fixture program, which is a 64-bit one in the 64-bit build.
std::string dep_permission_of_target() {
  // The pointer size of the test build picks the text at compile time: a 64-bit build expects the
  // suffix, a 32-bit build the plain text.
  return sizeof(void*) == 8 ? "执行数据保护权限（64位程序无效）" : "执行数据保护权限";
}
// On a 64-bit prefix machine entries go to the 64-bit view explicitly; 0 asks for no particular
// view.
REGSAM machine_view() { return on_64bit_prefix() ? KEY_WOW64_64KEY : 0; }

// Creates the key when missing and stores a REG_SZ; ASSERT_EQ in a void helper records the failure
// and returns from store only, so the calling test goes on.
void store(HKEY root, const std::string& key, const std::string& name, const std::string& text, REGSAM view) {
  HKEY opened = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &opened, nullptr),
      ERROR_SUCCESS);
  // The size counts the zero so the stored text ends with it, e.g. "WIN98" stores 6 bytes.
  const std::string data = text + '\0';
  RegSetValueExA(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                 static_cast<DWORD>(data.size()));
  RegCloseKey(opened);
}

// Goes through the W functions so names outside the ANSI code page reach the registry as written;
// the size includes the terminator, L"WIN98" giving 12 bytes, and no view flag is passed.
void store_wide(HKEY root, const std::string& key, const std::wstring& name, const std::wstring& text) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
}

// Null type, data and size ask for existence alone; a key that cannot be opened counts as no
// value.
bool present_wide(HKEY root, const std::string& key, const std::wstring& name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
  const bool found =
      RegQueryValueExW(opened, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return found;
}

// Silent when the key or value is absent, so forget can run both before and after a test.
void remove_wide(HKEY root, const std::string& key, const std::wstring& name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
  RegDeleteValueW(opened, name.c_str());
  RegCloseKey(opened);
}

// Two programs whose names code page 936 cannot hold: the ANSI functions give both as "?".
const std::wstring kThaiOne = L"C:\\Pravex \u6D4B\u8BD5\\\u0E01.exe";
// Differs from kThaiOne only in its last character, so both rows show the same path and can be
// told apart by their permission cell alone.
const std::wstring kThaiTwo = L"C:\\Pravex \u6D4B\u8BD5\\\u0E02.exe";
// Named inside another value's data in the line-break test, and also stored as a value of its own
// there.
const std::string kOtherProgram = "C:\\other.exe";

// Existence only; the data and type read are dropped.
bool present(HKEY root, const std::string& key, const std::string& name, REGSAM view) {
  std::string data;
  DWORD type = 0;
  return registry_value(root, key, name, view, data, type);
}

// A value's text up to its first zero; "(none)" when there is no such value.
std::string text_data(HKEY root, const std::string& key, const std::string& name, REGSAM view) {
  // find gives npos when there is no zero, and substr then keeps the whole text; "~ RUNASADMIN"
  // plus its zero gives "~ RUNASADMIN".
  std::string data;
  DWORD type = 0;
  if (!registry_value(root, key, name, view, data, type)) return "(none)";
  return data.substr(0, data.find('\0'));
}

// The window's pixels as they are on the screen, top-down, one COLORREF each.
struct Pixels {
  // colours holds width * height entries row by row, the pixel at (x, y) being at y * width + x.
  int width = 0;
  int height = 0;
  std::vector<COLORREF> colours;
  // The area is clipped to the captured size, so a rectangle partly outside counts only its inside
  // part, and one wholly outside or empty gives 0.
  int count(COLORREF colour, const RECT& area) const {
    int found = 0;
    for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, height); ++y) {
      for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, width); ++x) {
        if (colours[y * width + x] == colour) ++found;
      }
    }
    return found;
  }
};

// Copies what the screen shows under the window's screen rectangle, so anything lying over the
// window is captured too.
Pixels pixels_of(HWND window) {
  const RECT rect = screen_rect(window);
  Pixels pixels;
  pixels.width = rect.right - rect.left;
  pixels.height = rect.bottom - rect.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = pixels.width;
  // A negative height makes the DIB top-down, so row 0 is the top row as count expects.
  info.bmiHeader.biHeight = -pixels.height;
  info.bmiHeader.biPlanes = 1;
  // 32-bit DIB pixels are laid out B, G, R, X; the loop below reorders them into COLORREFs so they
  // compare equal to RGB() constants.
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, rect.left, rect.top, SRCCOPY);
  // The bits are read directly, so GDI must finish the BitBlt into them first.
  GdiFlush();
  const auto* bgrx = static_cast<const BYTE*>(bits);
  for (int i = 0; i < pixels.width * pixels.height; ++i) {
    pixels.colours.push_back(RGB(bgrx[i * 4 + 2], bgrx[i * 4 + 1], bgrx[i * 4]));
  }
  // The old bitmap is selected back before DeleteObject, since a bitmap still selected into a DC
  // cannot be deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Each test starts from no settings file, none of the values these tests write, and an empty netsh
// log that the tool is told about through PRAVEX_NETSH_LOG.
class ListsTest : public testing::Test {
 protected:
  void SetUp() override {
    remove_settings_file();
    forget();
    DeleteFileA(netsh_log_.c_str());
    app_ = std::make_unique<PravexApp>(std::vector<std::string>{"PRAVEX_NETSH_LOG=" + netsh_log_});
    ASSERT_TRUE(app_->main());
  }
  void TearDown() override {
    // The tool object goes first, then the values the test wrote and the log are removed.
    app_.reset();
    forget();
    DeleteFileA(netsh_log_.c_str());
  }
  // Both machine views are cleared whatever the prefix, and the Thai names go through the W
  // function because the ANSI one cannot name them.
  void forget() {
    for (const std::string& path : {kGoneProgram, target_}) {
      for (REGSAM view : {REGSAM{KEY_WOW64_64KEY}, REGSAM{KEY_WOW64_32KEY}}) {
        remove_registry_value(HKEY_LOCAL_MACHINE, kMachineKey, path, view);
      }
      remove_registry_value(HKEY_CURRENT_USER, kUserKey, path, 0);
    }
    remove_registry_value(HKEY_CURRENT_USER, kUserKey, kOtherProgram, 0);
    for (const std::wstring& name : {kThaiOne, kThaiTwo}) remove_wide(HKEY_CURRENT_USER, kUserKey, name);
    for (REGSAM view : {REGSAM{KEY_WOW64_64KEY}, REGSAM{KEY_WOW64_32KEY}}) {
      remove_registry_value(HKEY_LOCAL_MACHINE, kRecordKey, kRuleName, view);
    }
  }
  HWND list() const { return app_->control(ids::kListView); }
  // Each list shows its own column widths and hides a column at width 0: 180, 0, 250 for the user
  // list, 320, 0, 110 for DEP, 160, 270, 0 for blocked programs.
  int mode_width(int column) const {
    return static_cast<int>(SendMessageA(list(), LVM_GETCOLUMNWIDTH, column, 0));
  }
  std::vector<int> widths() const { return {mode_width(0), mode_width(1), mode_width(2)}; }
  std::string result() const { return text_of(app_->control(ids::kResultBox)); }
  // SendMessageA returns after the handler has run, so most callers read the result box and
  // registry straight after.
  void remove_permission_of_row(int row) {
    select_list_row(list(), row);
    // What the list menu's item "删除文件权限" sends.
    SendMessageA(app_->main(), WM_COMMAND, MAKEWPARAM(ids::kMenuRemovePermission, 0), 0);
  }

  // The fixture program that exists on disk, the counterpart of kGoneProgram.
  std::string target_ = test_bin_dir() + "target_app.exe";
  // Named per prefix kind so runs in different prefixes keep separate logs.
  std::string netsh_log_ = artifacts_dir() + "lists-netsh-" + prefix_kind() + ".log";
  std::unique_ptr<PravexApp> app_;
};

// Any list button opens the panel at 423 pixels; another button only changes the columns, the same
// one again closes it to 295 and hides the panel, and a third click reopens it.
TEST_F(ListsTest, SameButtonTwiceClosesAnotherSwitches) {
  HWND user_list = app_->find("查询文件兼容权限列表");
  HWND dep_list = app_->find("查询DEP数据保护列表");
  HWND blocked_list = app_->find("查询被禁网的程序列表");
  click(user_list);
  EXPECT_EQ(height_of(app_->main()), 423);
  EXPECT_EQ(widths(), (std::vector<int>{180, 0, 250}));
  click(blocked_list);
  EXPECT_EQ(height_of(app_->main()), 423);
  EXPECT_EQ(widths(), (std::vector<int>{160, 270, 0}));
  click(dep_list);
  EXPECT_EQ(height_of(app_->main()), 423);
  EXPECT_EQ(widths(), (std::vector<int>{320, 0, 110}));
  click(dep_list);
  EXPECT_EQ(height_of(app_->main()), 295);
  EXPECT_FALSE(IsWindowVisible(app_->control(ids::kListPanel)));
  click(dep_list);
  EXPECT_EQ(height_of(app_->main()), 423);
}

// One entry for each list; kGoneProgram has only a user entry, so the DEP list must not show it,
// and the user list shows tokens in its own order and wording.
TEST_F(ListsTest, EachListShowsItsProgramsAndRecords) {
  store(HKEY_CURRENT_USER, kUserKey, target_, "WIN8RTM HIGHDPIAWARE", 0);
  store(HKEY_CURRENT_USER, kUserKey, kGoneProgram, "RUNASADMIN ", 0);
  store(HKEY_LOCAL_MACHINE, kMachineKey, target_, "DisableNXShowUI", machine_view());
  store(HKEY_LOCAL_MACHINE, kRecordKey, kRuleName, "2026年12月12日 19:30:00", machine_view());

  click(app_->find("查询文件兼容权限列表"));
  int row = list_row_of(list(), target_, 1);
  ASSERT_GE(row, 0);
  EXPECT_EQ(list_cell(list(), row, 0), "Pravex 演示程序");
  EXPECT_EQ(list_cell(list(), row, 2), "禁止缩放 兼容windows8 ");
  row = list_row_of(list(), kGoneProgram, 1);
  ASSERT_GE(row, 0);
  EXPECT_EQ(list_cell(list(), row, 0), "消失的 程序.exe");
  EXPECT_EQ(list_cell(list(), row, 2), "管理权限 ");
  // Lets the list finish painting before the screenshot.
  Sleep(300);
  save_screenshot("user-entry-list", app_->main());

  click(app_->find("查询DEP数据保护列表"));
  row = list_row_of(list(), target_, 1);
  ASSERT_GE(row, 0);
  EXPECT_EQ(list_cell(list(), row, 0), "Pravex 演示程序");
  EXPECT_EQ(list_cell(list(), row, 2), dep_permission_of_target());
  EXPECT_EQ(list_row_of(list(), kGoneProgram, 1), -1);
  Sleep(300);
  save_screenshot("dep-list", app_->main());

  click(app_->find("查询被禁网的程序列表"));
  row = list_row_of(list(), kRuleName, 0);
  ASSERT_GE(row, 0);
  EXPECT_EQ(list_cell(list(), row, 1), "2026年12月12日 19:30:00");
  EXPECT_EQ(list_cell(list(), row, 2), "");
  Sleep(300);
  save_screenshot("blocked-list", app_->main());
}

TEST_F(ListsTest, MissingProgramIsDrawnGreyOnNavy) {
  store(HKEY_CURRENT_USER, kUserKey, target_, "RUNASADMIN ", 0);
  store(HKEY_CURRENT_USER, kUserKey, kGoneProgram, "RUNASADMIN ", 0);
  click(app_->find("查询文件兼容权限列表"));
  const int gone = list_row_of(list(), kGoneProgram, 1);
  const int kept = list_row_of(list(), target_, 1);
  ASSERT_GE(gone, 0);
  ASSERT_GE(kept, 0);
  const RECT gone_rect = list_row_rect(list(), gone);
  const RECT kept_rect = list_row_rect(list(), kept);
  // Waits for the navy fill of the missing row; the single capture after it then checks the grey
  // text and that the existing row has no navy.
  EXPECT_TRUE(wait_until([&] { return pixels_of(list()).count(kNavy, gone_rect) > 200; }));
  const Pixels pixels = pixels_of(list());
  EXPECT_GT(pixels.count(kGrey, gone_rect), 10) << "the file name is written in grey";
  EXPECT_EQ(pixels.count(kNavy, kept_rect), 0) << "a program that exists keeps the normal colours";
  save_screenshot("missing-program-row", app_->main());

  // The blocked list draws none of the other lists' colours on its rows.
  store(HKEY_LOCAL_MACHINE, kRecordKey, kRuleName, "2026年12月12日", machine_view());
  click(app_->find("查询被禁网的程序列表"));
  ASSERT_GE(list_row_of(list(), kRuleName, 0), 0);
  // Gives the blocked list time to paint, since a capture taken before it draws would find no navy
  // either.
  Sleep(500);
  RECT all{};
  GetClientRect(list(), &all);
  EXPECT_EQ(pixels_of(list()).count(kNavy, all), 0);
}

// Captures the check box before any list is shown, then shows lists that draw a missing row,
// repaints the box and compares every pixel.
TEST_F(ListsTest, FlatCheckBoxDrawsAsBeforeOnceListsWereShown) {
  HWND box = app_->find("数据保护", "Button");
  ASSERT_NE(box, nullptr);
  // RDW_UPDATENOW paints the box before RedrawWindow returns.
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Sleep(300);
  const Pixels before = pixels_of(box);
  store(HKEY_CURRENT_USER, kUserKey, kGoneProgram, "RUNASADMIN ", 0);
  click(app_->find("查询文件兼容权限列表"));
  click(app_->find("查询DEP数据保护列表"));
  click(app_->find("查询文件兼容权限列表"));
  ASSERT_GE(list_row_of(list(), kGoneProgram, 1), 0);
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Sleep(300);
  const Pixels after = pixels_of(box);
  EXPECT_TRUE(before.colours == after.colours);
}

// The machine entry with the DEP token must survive a removal made from the user list.
TEST_F(ListsTest, RemovalFromTheUserEntryListDeletesOnlyTheUserEntry) {
  store(HKEY_CURRENT_USER, kUserKey, kGoneProgram, "RUNASADMIN ", 0);
  store(HKEY_LOCAL_MACHINE, kMachineKey, kGoneProgram, "DisableNXShowUI", machine_view());
  click(app_->find("查询文件兼容权限列表"));
  const int row = list_row_of(list(), kGoneProgram, 1);
  ASSERT_GE(row, 0);
  remove_permission_of_row(row);
  EXPECT_EQ(result(), "已删除此文件全部的属性权限\r\n");
  EXPECT_FALSE(present(HKEY_CURRENT_USER, kUserKey, kGoneProgram, 0));
  EXPECT_TRUE(present(HKEY_LOCAL_MACHINE, kMachineKey, kGoneProgram, machine_view()));
  EXPECT_EQ(list_row_of(list(), kGoneProgram, 1), -1) << "the list is filled again";
}

// On a 64-bit prefix a copy is also written to the 32-bit view, which the removal must leave in
// place.
TEST_F(ListsTest, RemovalFromTheDepListDeletesOnlyTheMachineWideEntry) {
  store(HKEY_CURRENT_USER, kUserKey, target_, "RUNASADMIN ", 0);
  store(HKEY_LOCAL_MACHINE, kMachineKey, target_, "DisableNXShowUI", machine_view());
  if (on_64bit_prefix()) store(HKEY_LOCAL_MACHINE, kMachineKey, target_, "DisableNXShowUI", KEY_WOW64_32KEY);
  click(app_->find("查询DEP数据保护列表"));
  const int row = list_row_of(list(), target_, 1);
  ASSERT_GE(row, 0);
  remove_permission_of_row(row);
  EXPECT_EQ(result(), "已删除此文件数据保护权限\r\n");
  EXPECT_FALSE(present(HKEY_LOCAL_MACHINE, kMachineKey, target_, machine_view()));
  EXPECT_TRUE(present(HKEY_CURRENT_USER, kUserKey, target_, 0));
  if (on_64bit_prefix()) {
    // The 32-bit view is not the tool's: what lies there stays.
    EXPECT_TRUE(present(HKEY_LOCAL_MACHINE, kMachineKey, target_, KEY_WOW64_32KEY));
  }
  EXPECT_EQ(list_row_of(list(), target_, 1), -1);
}

// The result shows only after netsh has run, so it is waited for; the log must hold the delete
// command for the outbound rule of this name, and the record must be gone.
TEST_F(ListsTest, UnblockingDeletesTheRuleThenTheRecord) {
  store(HKEY_LOCAL_MACHINE, kRecordKey, kRuleName, "2026年12月12日", machine_view());
  click(app_->find("查询被禁网的程序列表"));
  const int row = list_row_of(list(), kRuleName, 0);
  ASSERT_GE(row, 0);
  remove_permission_of_row(row);
  EXPECT_TRUE(wait_until([this] { return result() == "此程序已经可以正常连网\r\n"; })) << result();
  EXPECT_NE(
      read_file(netsh_log_).find("advfirewall firewall delete rule name=\"" + kRuleName + "\"  dir=out"),
      std::string::npos)
      << read_file(netsh_log_);
  EXPECT_FALSE(present(HKEY_LOCAL_MACHINE, kRecordKey, kRuleName, machine_view()));
  EXPECT_EQ(list_row_of(list(), kRuleName, 0), -1);
}

// Only values holding the DEP token are DEP entries; what others set for all users is no row of the
// DEP list, and removing a row takes the token away alone.
TEST_F(ListsTest, DepListShowsOnlyHoldersOfTheTokenAndRemovesItAlone) {
  // The target holds the DEP token among others; kGoneProgram holds none, so it makes no DEP row.
  store(HKEY_LOCAL_MACHINE, kMachineKey, target_, "~ DisableNXShowUI RUNASADMIN", machine_view());
  store(HKEY_LOCAL_MACHINE, kMachineKey, kGoneProgram, "~ RUNASADMIN WIN7RTM", machine_view());
  click(app_->find("查询DEP数据保护列表"));
  // Wine's policy is OptIn: no exclusion in the list takes effect, and the list says so once.
  EXPECT_EQ(result(), "注意：系统数据保护策略为 OptIn，列表中的排除均不生效\r\n");
  EXPECT_EQ(list_row_of(list(), kGoneProgram, 1), -1);
  const int row = list_row_of(list(), target_, 1);
  ASSERT_GE(row, 0);
  EXPECT_EQ(list_cell(list(), row, 2), dep_permission_of_target());
  remove_permission_of_row(row);
  EXPECT_EQ(result(), "已删除此文件数据保护权限\r\n");
  // Only the DEP token is taken out: "~ DisableNXShowUI RUNASADMIN" becomes "~ RUNASADMIN".
  EXPECT_EQ(text_data(HKEY_LOCAL_MACHINE, kMachineKey, target_, machine_view()), "~ RUNASADMIN");
  EXPECT_EQ(text_data(HKEY_LOCAL_MACHINE, kMachineKey, kGoneProgram, machine_view()), "~ RUNASADMIN WIN7RTM");
  EXPECT_EQ(list_row_of(list(), target_, 1), -1);
}

// A machine-wide entry holding user tokens applies to every user: the user-entry list shows it beside
// the program's per-user entry, marked, and its removal takes the user tokens from it alone.
TEST_F(ListsTest, AllUsersEntryIsListedMarkedAndItsUserTokensRemoved) {
  // The target gets a per-user entry and a machine entry; the user list then shows two rows for
  // it, told apart by their permission cells.
  store(HKEY_CURRENT_USER, kUserKey, target_, "HIGHDPIAWARE ", 0);
  store(HKEY_LOCAL_MACHINE, kMachineKey, target_, "~ DisableNXShowUI RUNASADMIN WIN7RTM 16BITCOLOR",
        machine_view());
  click(app_->find("查询文件兼容权限列表"));
  // Matches path and permission together, since target_ has more than one row here.
  const auto row_with = [this](const std::string& permission) {
    const int count = static_cast<int>(SendMessageA(list(), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
      if (list_cell(list(), row, 1) == target_ && list_cell(list(), row, 2) == permission) return row;
    return -1;
  };
  ASSERT_GE(row_with("禁止缩放 "), 0);
  const int marked = row_with("管理权限 兼容windows7 （所有用户）");
  ASSERT_GE(marked, 0);
  EXPECT_EQ(list_cell(list(), marked, 0), "Pravex 演示程序");
  remove_permission_of_row(marked);
  EXPECT_EQ(result(), "已删除此文件全部的属性权限\r\n");
  // RUNASADMIN and WIN7RTM are removed; DisableNXShowUI and 16BITCOLOR, which the marked row did
  // not name, stay.
  EXPECT_EQ(text_data(HKEY_LOCAL_MACHINE, kMachineKey, target_, machine_view()), "~ DisableNXShowUI 16BITCOLOR");
  EXPECT_EQ(text_data(HKEY_CURRENT_USER, kUserKey, target_, 0), "HIGHDPIAWARE ");
  EXPECT_EQ(row_with("管理权限 兼容windows7 （所有用户）"), -1) << "the list is filled again";
  EXPECT_GE(row_with("禁止缩放 "), 0);
}

// The permission column names every token the removal would delete.
TEST_F(ListsTest, UserEntryListNamesForeignTokensAsWritten) {
  // The "~" is not shown, and a token with no translation is listed as stored.
  store(HKEY_CURRENT_USER, kUserKey, kGoneProgram, "~ RUNASADMIN DISABLEDXMAXIMIZEDWINDOWEDMODE", 0);
  click(app_->find("查询文件兼容权限列表"));
  const int row = list_row_of(list(), kGoneProgram, 1);
  ASSERT_GE(row, 0);
  EXPECT_EQ(list_cell(list(), row, 2), "管理权限 DISABLEDXMAXIMIZEDWINDOWEDMODE ");
}

// Names the code page cannot hold are listed, and a removal deletes exactly the value of its row.
TEST_F(ListsTest, NamesOutsideTheCodePageAreListedAndRemovedExactly) {
  // Both values are stored, and which of them is listed first is not fixed.
  store_wide(HKEY_CURRENT_USER, kUserKey, kThaiOne, L"RUNASADMIN");
  store_wide(HKEY_CURRENT_USER, kUserKey, kThaiTwo, L"WIN98");
  click(app_->find("查询文件兼容权限列表"));
  const std::string shown = "C:\\Pravex 测试\\?.exe";
  const int first = list_row_of(list(), shown, 1);
  ASSERT_GE(first, 0);
  const bool first_is_one = list_cell(list(), first, 2) == "管理权限 ";
  EXPECT_EQ(list_cell(list(), first, 2), first_is_one ? "管理权限 " : "兼容windows98 ");
  remove_permission_of_row(first);
  EXPECT_EQ(result(), "已删除此文件全部的属性权限\r\n");
  // If the first row was kThaiOne, that value must be gone and kThaiTwo kept, and the other way
  // round.
  EXPECT_NE(present_wide(HKEY_CURRENT_USER, kUserKey, kThaiOne), first_is_one);
  EXPECT_EQ(present_wide(HKEY_CURRENT_USER, kUserKey, kThaiTwo), first_is_one);
  const int left = list_row_of(list(), shown, 1);
  ASSERT_GE(left, 0);
  EXPECT_EQ(list_cell(list(), left, 2), first_is_one ? "兼容windows98 " : "管理权限 ");
}

// Another program's data holding a line break and a bar makes no row of its own, and removing the
// value's one row leaves the program the data names alone.
TEST_F(ListsTest, DataWithALineBreakAndABarGivesOneRow) {
  // The data holds a line break and a bar followed by kOtherProgram's path; exactly one row may
  // name kOtherProgram, and no row may have an empty path.
  store(HKEY_CURRENT_USER, kUserKey, kGoneProgram, "RUNASADMIN\r\n|C:\\other.exe", 0);
  store(HKEY_CURRENT_USER, kUserKey, kOtherProgram, "WIN98", 0);
  click(app_->find("查询文件兼容权限列表"));
  int named_other = 0;
  for (int row = 0; row < list_row_count(list()); ++row) {
    if (list_cell(list(), row, 1) == kOtherProgram) ++named_other;
    EXPECT_NE(list_cell(list(), row, 1), "") << row;
  }
  EXPECT_EQ(named_other, 1);
  const int row = list_row_of(list(), kGoneProgram, 1);
  ASSERT_GE(row, 0);
  remove_permission_of_row(row);
  EXPECT_FALSE(present(HKEY_CURRENT_USER, kUserKey, kGoneProgram, 0));
  EXPECT_TRUE(present(HKEY_CURRENT_USER, kUserKey, kOtherProgram, 0));
  EXPECT_GE(list_row_of(list(), kOtherProgram, 1), 0);
}

}  // namespace
}  // namespace pravex::e2e
