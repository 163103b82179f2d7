// The main window as a user and a screen reader meet it: geometry, captions, classes, the start
// text, the popup menus, the list panel, and the ways the window ends.
#include <windows.h>
// clang-format off
#include <commctrl.h>
// clang-format on
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/control_ids.h"
#include "tests/e2e/harness.h"

namespace pravex::e2e {
namespace {

class MainWindowTest : public testing::Test {
 protected:
  // Each test owns its own PravexApp, and SetUp stops the test at once when main() yields no
  // window handle, so no test body runs against a missing window.
  void SetUp() override { ASSERT_TRUE(app.main()) << "Pravex.exe showed no main window"; }
  PravexApp app;
};

// Any prefix kind other than "win10" is expected to report Windows 7; the result is spliced into
// the expected start text of the result box.
std::string release_of_prefix() { return prefix_kind() == "win10" ? "Windows 10" : "Windows 7"; }

TEST_F(MainWindowTest, StartsCollapsedAndNamesTheRelease) {
  EXPECT_EQ(text_of(app.main()), "Pravex工具");
  EXPECT_EQ(width_of(app.main()), 482);
  EXPECT_EQ(height_of(app.main()), 295);
  // The body frame starts at y 39 inside the window, so its height is the window's 295 less 39,
  // i.e. 256.
  EXPECT_EQ(height_of(app.control(ids::kBodyFrame)), 256);
  EXPECT_FALSE(IsWindowVisible(app.control(ids::kListPanel)));
  EXPECT_EQ(text_of(app.control(ids::kResultBox)),
            "当前系统为 " + release_of_prefix() + "\r\n本工具非辅助非外挂打包者如何使用与本工具作者无关");
  const LRESULT entries = SendMessageA(app.control(ids::kCompatList), CB_GETCOUNT, 0, 0);
  // The drop-down holds one more entry on a Windows 10 prefix (8) than on any other (7).
  EXPECT_EQ(entries, prefix_kind() == "win10" ? 8 : 7);
  EXPECT_EQ(text_of(app.control(ids::kPathBox)), "将文件拖入此处或点…导入文件");
  save_screenshot("main-window", app.main());
}

// Sets a text value in both registry views for the life of a test and puts back what was there.
class ScopedCurrentVersionText {
 public:
  // For each view the old value and whether it existed are read before the write, so the
  // destructor knows what to put back.
  ScopedCurrentVersionText(const char* name, const std::string& text) : name_(name) {
    for (const REGSAM view : kViews) {
      std::string old;
      DWORD type = 0;
      saved_.push_back({view, registry_value(HKEY_LOCAL_MACHINE, kKey, name_, view, old, type), old});
      write(view, text);
    }
  }
  // Where no value existed, the destructor removes the one the constructor wrote rather than
  // leaving the test's text behind.
  ~ScopedCurrentVersionText() {
    for (const auto& [view, existed, old] : saved_) {
      if (existed) {
        write(view, old);
      } else {
        remove_registry_value(HKEY_LOCAL_MACHINE, kKey, name_, view);
      }
    }
  }
  // Copying is deleted because a copy's destructor would run the restore a second time.
  ScopedCurrentVersionText(const ScopedCurrentVersionText&) = delete;
  ScopedCurrentVersionText& operator=(const ScopedCurrentVersionText&) = delete;

 private:
  static constexpr const char* kKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";
  // The value is set in both the 64-bit and the 32-bit view, so either registry view reads the
  // same text.
  static constexpr REGSAM kViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};
  struct Saved {
    REGSAM view;
    bool existed;
    std::string text;
  };

  // Does nothing when the key cannot be opened. The size counts the terminating zero: "22631" is
  // written as 6 bytes.
  void write(REGSAM view, const std::string& text) const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE | view, &key) != ERROR_SUCCESS) return;
    RegSetValueExA(key, name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
  }

  // Name of the value under kKey, kept for every write and for the removal.
  std::string name_;
  // One entry per view in kViews, in that order, filled by the constructor and replayed by the
  // destructor.
  std::vector<Saved> saved_;
};

// Windows 11 still reports 10.0; its build names it, and it keeps every compatibility mode.
TEST(MainWindowRelease, ABuildOfWindows11IsNamedWindows11AndKeepsEveryMode) {
  if (prefix_kind() != "win10") GTEST_SKIP() << "only a Windows 10 prefix can report a Windows 11 build";
  const ScopedCurrentVersionText build_number("CurrentBuildNumber", "22631");
  const ScopedCurrentVersionText build("CurrentBuild", "22631");
  // The app is declared after both overrides, so it is destroyed before them and the registry is
  // put back only afterwards.
  PravexApp app;
  ASSERT_TRUE(app.main()) << "Pravex.exe showed no main window";
  EXPECT_EQ(text_of(app.control(ids::kResultBox)),
            "当前系统为 Windows 11\r\n本工具非辅助非外挂打包者如何使用与本工具作者无关");
  // Eight entries, the same count as on Windows 10.
  EXPECT_EQ(SendMessageA(app.control(ids::kCompatList), CB_GETCOUNT, 0, 0), 8);
}

TEST_F(MainWindowTest, IsAFramelessTopmostToolWindow) {
  const LONG style = GetWindowLongA(app.main(), GWL_STYLE);
  const LONG ex_style = GetWindowLongA(app.main(), GWL_EXSTYLE);
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(ex_style & WS_EX_TOPMOST);
  EXPECT_TRUE(ex_style & WS_EX_TOOLWINDOW);  // no taskbar button
  // No menu bar either; the window's commands come from its own buttons and popup menu.
  EXPECT_EQ(GetMenu(app.main()), nullptr);
}

// A control found by caption and class, with its expected rectangle measured from the main
// window's screen rectangle.
struct ControlCase {
  const char* caption;
  const char* window_class;
  int x, y, w, h;  // relative to the main window
};

TEST_F(MainWindowTest, EveryCaptionedControlIsARealChildWindow) {
  // Positions add up the parents' offsets: body frame at (0, 39), options group at (8, 80) in it.
  const ControlCase cases[] = {
      {"-", "Button", 386, 14, 20, 20},
      {"≡", "Button", 420, 12, 16, 16},
      {"×", "Button", 454, 12, 20, 20},
      {"文件处理", "Button", 8, 119, 466, 168},
      {"禁止连网", "Button", 312, 159, 80, 20},
      {"运行程序", "Button", 392, 159, 80, 20},
      {"数据保护", "Button", 72, 159, 80, 20},
      {"管理权限", "Button", 152, 159, 80, 20},
      {"禁止缩放", "Button", 232, 159, 80, 20},
      {"兼容模式", "Button", 72, 183, 80, 20},
      {"执行任务", "Button", 392, 183, 72, 20},
      {"…", "Button", 438, 137, 24, 16},
      {"查询被禁网的程序列表", "Button", 204, 259, 128, 20},
      {"查询DEP数据保护列表", "Button", 72, 259, 128, 20},
      {"查询文件兼容权限列表", "Button", 336, 259, 128, 20},
      {"兼容选项:", "Static", 16, 183, 56, 20},
      {"执行目的:", "Static", 16, 159, 56, 20},
      {"文件路径:", "Static", 16, 135, 56, 20},
      {"将文件拖入此处或点…导入文件", "Edit", 72, 135, 392, 20},
  };
  // Both rectangles are in screen coordinates, so the differences hold wherever the window sits on
  // screen.
  const RECT main = screen_rect(app.main());
  for (const ControlCase& c : cases) {
    HWND control = app.find(c.caption, c.window_class);
    // ASSERT_NE ends the whole test at the first caption not found, rather than failing every
    // field after it.
    ASSERT_NE(control, nullptr) << c.caption;
    const RECT rect = screen_rect(control);
    EXPECT_EQ(rect.left - main.left, c.x) << c.caption;
    EXPECT_EQ(rect.top - main.top, c.y) << c.caption;
    EXPECT_EQ(rect.right - rect.left, c.w) << c.caption;
    EXPECT_EQ(rect.bottom - rect.top, c.h) << c.caption;
  }
  // These controls have no fixed caption, so they are looked up by id and only their class is
  // checked here.
  EXPECT_EQ(class_of(app.control(ids::kCompatList)), "ComboBox");
  EXPECT_EQ(class_of(app.control(ids::kListView)), "SysListView32");
  EXPECT_EQ(class_of(app.control(ids::kResultBox)), "Edit");
  // The "…" button lies over the path box and must be the one that gets the pointer.
  const RECT choose = screen_rect(app.find("…"));
  // The button spans x 438 to 462 and y 137 to 153, inside the path box's 72 to 464 by 135 to 155.
  // A point 5 pixels in must therefore resolve to the button, not the box beneath it.
  EXPECT_EQ(WindowFromPoint(POINT{choose.left + 5, choose.top + 5}), app.find("…"));
}

// The controls without a caption, found by id: where the layout puts them, relative to the main
// window, with the window collapsed as it starts.
TEST_F(MainWindowTest, UncaptionedControlsSitWhereTheLayoutPutsThem) {
  // Same layout check as above, but keyed by control id, with a label for SCOPED_TRACE.
  const struct {
    int id;
    const char* what;
    const char* window_class;
    int x, y, w, h;
  } cases[] = {
      {ids::kTitleStrip, "title strip", "PravexShape", 0, 0, 482, 40},
      {ids::kBodyFrame, "body frame", "PravexShape", 0, 39, 482, 256},
      {ids::kWindowIcon, "window icon", "Static", 2, 4, 38, 30},
      {ids::kTitlePicture, "title picture", "Static", 40, 8, 232, 24},
      {ids::kHideHolder, "holder of -", "PravexShape", 378, 4, 32, 32},
      {ids::kMenuHolder, "holder of the menu button", "PravexShape", 412, 4, 32, 32},
      {ids::kCloseHolder, "holder of the close button", "PravexShape", 446, 4, 32, 32},
      {ids::kHeaderAnimation, "header animation", "PravexSprite", 8, 47, 466, 72},
      {ids::kResultBox, "result box", "Edit", 72, 207, 392, 46},
      {ids::kCompatList, "drop-down", "ComboBox", 152, 183, 232, 20},
      {ids::kListPanel, "list panel", "Button", 8, 287, 466, 128},
      {ids::kListView, "list view", "SysListView32", 16, 303, 450, 104},
  };
  // The list panel's rows, from y 287 to 415, lie below the collapsed height of 295; they only
  // show once the window grows.
  const RECT main = screen_rect(app.main());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND control = app.control(c.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(class_of(control), c.window_class);
    const RECT rect = screen_rect(control);
    EXPECT_EQ(rect.left - main.left, c.x);
    EXPECT_EQ(rect.top - main.top, c.y);
    EXPECT_EQ(rect.right - rect.left, c.w);
    EXPECT_EQ(rect.bottom - rect.top, c.h);
  }
}

TEST_F(MainWindowTest, ButtonsCarryTheirToolTips) {
  HWND tips = nullptr;
  // Walks the top-level tooltip windows and stops at the first owned by the main window. If none
  // matches, the loop ends with nullptr.
  while ((tips = FindWindowExA(nullptr, tips, "tooltips_class32", nullptr))) {
    if (GetWindow(tips, GW_OWNER) == app.main()) break;
  }
  ASSERT_NE(tips, nullptr);
  // "-", "≡", "×", "…", the execute button and the three list buttons.
  EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 8);
}

TEST_F(MainWindowTest, TextBoxesCannotBeTypedInto) {
  // Both the path box and the result box must be read-only.
  for (int id : {ids::kPathBox, ids::kResultBox}) {
    EXPECT_TRUE(GetWindowLongA(app.control(id), GWL_STYLE) & ES_READONLY) << id;
  }
  // Only the result box is also multi-line.
  EXPECT_TRUE(GetWindowLongA(app.control(ids::kResultBox), GWL_STYLE) & ES_MULTILINE);
}

TEST_F(MainWindowTest, OptionBoxesAreRealCheckBoxes) {
  for (const char* caption : {"数据保护", "管理权限", "禁止缩放", "兼容模式", "运行程序", "禁止连网"}) {
    HWND box = app.find(caption, "Button");
    ASSERT_NE(box, nullptr) << caption;
    // Each box is clicked twice, so it flips and then returns to its start state, whatever that
    // state was.
    const bool before = is_checked(box);
    click(box);
    EXPECT_NE(is_checked(box), before) << caption;
    click(box);
    EXPECT_EQ(is_checked(box), before) << caption;
  }
}

TEST_F(MainWindowTest, ListButtonsOpenSwitchAndCloseThePanel) {
  HWND layer_list = app.find("查询文件兼容权限列表");
  HWND dep_list = app.find("查询DEP数据保护列表");
  click(layer_list);
  // Expanded height 423 is 295 plus the 128 of the list panel; the body frame grows alike, to 423
  // less 39, i.e. 384.
  EXPECT_EQ(height_of(app.main()), 423);
  EXPECT_EQ(height_of(app.control(ids::kBodyFrame)), 384);
  EXPECT_TRUE(IsWindowVisible(app.control(ids::kListPanel)));
  EXPECT_TRUE(IsWindowVisible(app.control(ids::kListView)));
  click(dep_list);  // another list keeps the panel open
  EXPECT_EQ(height_of(app.main()), 423);
  click(dep_list);  // the same list again closes it
  EXPECT_EQ(height_of(app.main()), 295);
  EXPECT_FALSE(IsWindowVisible(app.control(ids::kListPanel)));
}

TEST_F(MainWindowTest, SurfaceDragsTheWindowAndControlsStayClickable) {
  const RECT main = screen_rect(app.main());
  // The point (300, 20) lies in the title strip (0 to 482 by 0 to 40) and left of the first button
  // holder at x 378.
  const LPARAM on_surface = MAKELPARAM(main.left + 300, main.top + 20);
  // The strip answers HTTRANSPARENT, so the hit test passes to the main window. The main window
  // answers HTCAPTION, which makes a drag there move it.
  EXPECT_EQ(SendMessageA(app.control(ids::kTitleStrip), WM_NCHITTEST, 0, on_surface), HTTRANSPARENT);
  EXPECT_EQ(SendMessageA(app.main(), WM_NCHITTEST, 0, on_surface), HTCAPTION);
  HWND execute = app.find("执行任务");
  const RECT button = screen_rect(execute);
  // A point inside a button must still answer HTCLIENT, so the caption behaviour does not swallow
  // clicks.
  EXPECT_EQ(SendMessageA(execute, WM_NCHITTEST, 0, MAKELPARAM(button.left + 3, button.top + 3)), HTCLIENT);
}

HWND find_popup_menu() {
  HWND menu = nullptr;
  wait_until(
      [&menu] {
        // "#32768" is the system class of popup menus.
        menu = FindWindowA("#32768", nullptr);
        return menu && IsWindowVisible(menu);
      },
      5000);
  // May be null, or a menu still hidden, if the condition never held within the 5000 passed to
  // wait_until.
  return menu;
}

TEST_F(MainWindowTest, MoreMenuOpensBesideThePointer) {
  const RECT main = screen_rect(app.main());
  SetCursorPos(main.left + 200, main.top + 100);
  POINT pointer{};
  // The pointer is read back rather than assumed, since the position actually set is what the menu
  // placement is compared against.
  GetCursorPos(&pointer);
  post_click(app.find("≡"));
  HWND menu = find_popup_menu();
  ASSERT_NE(menu, nullptr);
  const RECT rect = screen_rect(menu);
  // The menu's top-left corner is expected 3 pixels right of and below the pointer.
  EXPECT_EQ(rect.left, pointer.x + 3);
  EXPECT_EQ(rect.top, pointer.y + 3);
  save_screenshot("more-menu");
  PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  // FindWindowA returns null once the menu is gone, and IsWindowVisible(null) is false, so both a
  // hidden and a destroyed menu count.
  EXPECT_TRUE(wait_until([] { return !IsWindowVisible(FindWindowA("#32768", nullptr)); }, 5000));
}

TEST_F(MainWindowTest, RightClickOnAnEmptyListShowsNoMenu) {
  click(app.find("查询文件兼容权限列表"));
  HWND list = app.control(ids::kListView);
  // Precondition: the freshly opened list has no selected row.
  ASSERT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
  const RECT rect = screen_rect(list);
  SetCursorPos(rect.left + 20, rect.top + 40);
  PostMessageA(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 40));
  PostMessageA(list, WM_RBUTTONUP, 0, MAKELPARAM(20, 40));
  // Gives a menu time to appear before the check; without the pause a late menu would pass unseen.
  Sleep(700);
  HWND menu = FindWindowA("#32768", nullptr);
  EXPECT_TRUE(menu == nullptr || !IsWindowVisible(menu));
}

TEST_F(MainWindowTest, CloseButtonEndsTheProcessAtOnce) {
  click(app.find("查询文件兼容权限列表"));  // also while a list is open
  post_click(app.find("×"));
  // Exit code 0 is expected even with the list panel open.
  EXPECT_EQ(app.wait_for_exit(), 0u);
}

TEST_F(MainWindowTest, EscapeClosesTheWindow) {
  HWND execute = app.find("执行任务");
  // The key goes to a child button, not the main window; any exit code other than STILL_ACTIVE
  // passes.
  PostMessageA(execute, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_NE(app.wait_for_exit(), static_cast<DWORD>(STILL_ACTIVE));
}

// The window closes whole. It is judged once the process has ended or had its time: while the
// window is being destroyed its children go before it, so a look half-way would see a part alone.
void expect_closed_whole(PravexApp& app, HWND part) {
  const DWORD exit_code = app.wait_for_exit();
  EXPECT_NE(exit_code, static_cast<DWORD>(STILL_ACTIVE)) << "the window did not close";
  // Only when the process is still running is the part examined. If it was destroyed while the
  // window stayed, this second expectation reports that.
  if (exit_code == STILL_ACTIVE) {
    EXPECT_TRUE(IsWindow(part)) << "a part was destroyed alone and the window stayed";
  }
}

// Esc in the result box, the multi-line edit inside "文件处理", arrives there as a WM_CLOSE sent to
// the group box: the window closes as it does for Esc anywhere else, and the group never goes alone.
TEST_F(MainWindowTest, EscapeInTheResultBoxClosesTheWindow) {
  HWND result_box = app.control(ids::kResultBox);
  HWND group = app.find("文件处理", "Button");
  const RECT box = screen_rect(result_box);
  // A real mouse click in the middle of the box, so focus moves as a user's click would move it.
  SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  const DWORD thread = GetWindowThreadProcessId(app.main(), nullptr);
  // Polls the app's GUI thread until its focus window is the result box. Otherwise the Esc below
  // could land elsewhere.
  ASSERT_TRUE(wait_until([thread, result_box] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) && info.hwndFocus == result_box;
  })) << "the result box did not take the focus";
  // Esc is sent as keyboard input, so it reaches whichever window holds focus.
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  expect_closed_whole(app, group);
}

TEST(MainWindowContainers, CloseSentToAContainerClosesTheWindowAndNeverTheContainerAlone) {
  const struct {
    int id;
    const char* what;
  } cases[] = {
      {ids::kOptionsGroup, "options group"}, {ids::kListPanel, "list panel"},
      {ids::kBodyFrame, "body frame"},       {ids::kTitleStrip, "title strip"},
      {ids::kCloseHolder, "holder"},         {ids::kHeaderAnimation, "sprite canvas"},
  };
  // Each container gets a fresh PravexApp, since the previous one is expected to have closed. Each
  // app is destroyed at the end of its iteration.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PravexApp app;
    ASSERT_TRUE(app.main());
    HWND container = app.control(c.id);
    ASSERT_NE(container, nullptr);
    // WM_CLOSE is sent straight to the container, and the call returns only after it has been
    // handled.
    SendMessageA(container, WM_CLOSE, 0, 0);
    expect_closed_whole(app, container);
  }
}

}  // namespace
}  // namespace pravex::e2e
