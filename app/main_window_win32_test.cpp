// The main window built in this process, so that what only its own process can read (fonts,
// parents, styles) is checked against the layout table row by row.
#include "app/main_window_win32.h"

#include <gtest/gtest.h>

#include <string>

namespace pravex {
namespace {

// The window a row names as its parent, or the main window for a top-level row.
HWND parent_of(const MainWindow& window, const ControlRow& row) {
  if (!row.parent) return window.window;
  for (std::size_t i = 0; i < kMainControls.size(); ++i) {
    if (std::string(kMainControls[i].name) == row.parent) return window.controls[i];
  }
  return nullptr;
}

class MainWindowLayout : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(create_main_window(GetModuleHandleA(nullptr))); }
};

TEST_F(MainWindowLayout, EveryRowIsAChildOfItsParentWithItsCaptionAndSize) {
  const MainWindow& window = main_window();
  for (std::size_t i = 0; i < kMainControls.size(); ++i) {
    const ControlRow& row = kMainControls[i];
    SCOPED_TRACE(row.name);
    HWND control = window.controls[i];
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetDlgCtrlID(control), row.id);
    const HWND parent = parent_of(window, row);
    EXPECT_EQ(GetParent(control), parent);
    char caption[256] = {};
    GetWindowTextA(control, caption, sizeof caption);
    EXPECT_EQ(std::string(caption), row.caption);
    RECT rect{};
    GetWindowRect(control, &rect);
    POINT origin{rect.left, rect.top};
    ScreenToClient(parent, &origin);
    EXPECT_EQ(origin.x, row.x);
    EXPECT_EQ(origin.y, row.y);
    EXPECT_EQ(rect.right - rect.left, row.w);
    if (row.kind != Kind::DropDown) {
      EXPECT_EQ(rect.bottom - rect.top, row.h);
    }
    EXPECT_EQ((GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP) != 0, row.focus);
  }
}

bool shows_text(Kind kind) {
  return kind != Kind::Shape && kind != Kind::Picture && kind != Kind::SpriteCanvas;
}

TEST_F(MainWindowLayout, TextControlsUseTheLayoutFont) {
  for (std::size_t i = 0; i < kMainControls.size(); ++i) {
    if (!shows_text(kMainControls[i].kind)) continue;
    SCOPED_TRACE(kMainControls[i].name);
    HWND control = main_window().controls[i];
    const auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA face{};
    ASSERT_NE(GetObjectA(font, sizeof face, &face), 0);
    EXPECT_EQ(face.lfHeight, -12);
    EXPECT_EQ(face.lfWeight, FW_NORMAL);
    EXPECT_EQ(face.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(std::string(face.lfFaceName), "新宋体");
  }
}

TEST_F(MainWindowLayout, PopupMenusHoldTheirItemsAndNoMenuBarIsShown) {
  const MainWindow& window = main_window();
  EXPECT_EQ(GetMenu(window.window), nullptr);
  char text[64] = {};
  ASSERT_EQ(GetMenuItemCount(window.list_menu), 1);
  GetMenuStringA(window.list_menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), "删除文件权限");
  ASSERT_EQ(GetMenuItemCount(window.more_menu), 3);
  GetMenuStringA(window.more_menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), "打赏作者");
  EXPECT_TRUE(GetMenuState(window.more_menu, 1, MF_BYPOSITION) & MF_SEPARATOR);
  GetMenuStringA(window.more_menu, 2, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), "寻求帮助");
}

}  // namespace
}  // namespace pravex
