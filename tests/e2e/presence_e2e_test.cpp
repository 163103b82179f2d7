// The tool's presence as a user meets it: hiding to the tray and coming back, Explorer restarting
// while the window is hidden, the donation window, the help window, and the header animation.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <vector>

#include "app/control_ids.h"
#include "tests/e2e/harness.h"

namespace pravex::e2e {
namespace {

constexpr UINT kTrayCallback = WM_APP + 3;  // the tool's tray callback message
constexpr UINT kTrayIconId = 1;

// Asks the tray about the tool's icon: modifying it succeeds only while it exists.
bool tray_icon_exists(HWND main) {
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = main;
  data.uID = kTrayIconId;
  return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

// The tray answers from Explorer's process, which may still be starting (or starting again) when
// the tool asks for its icon; the tool puts the icon back when the tray announces itself.
bool tray_icon_appears(HWND main) {
  return wait_until([main] { return tray_icon_exists(main); }, 30000);
}

// Wine starts its tray with the desktop, in the background; on a loaded machine it may not be
// there yet when a test begins.
bool tray_is_up() {
  return wait_until([] { return FindWindowA("Shell_TrayWnd", nullptr) != nullptr; }, 30000);
}

// What Explorer does to every icon when it ends.
void drop_tray_icon(HWND main) {
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = main;
  data.uID = kTrayIconId;
  Shell_NotifyIconA(NIM_DELETE, &data);
}

HWND open_popup_of(HWND main) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(main, &process_id);
  HWND popup = nullptr;
  wait_until([&] {
    popup = top_window_of(process_id, "PravexPopup", true);
    return popup != nullptr;
  }, 5000);
  return popup;
}

// Opens the more menu with "≡" and chooses its item by keyboard, as a user may: one step down is
// "打赏作者", two (over the separator) "寻求帮助".
void choose_from_more_menu(const PravexApp& app, int steps_down) {
  post_click(app.find("≡"));
  HWND menu = nullptr;
  ASSERT_TRUE(wait_until([&menu] {
    menu = FindWindowA("#32768", nullptr);
    return menu && IsWindowVisible(menu);
  }, 5000));
  for (int i = 0; i < steps_down; ++i) PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
}

constexpr int kDonateItem = 1;
constexpr int kHelpItem = 2;

class PresenceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.main()) << "Pravex.exe showed no main window";
    ASSERT_TRUE(tray_is_up()) << "no notification area to hide to";
  }

  void hide() {
    click(app.find("-"));
    ASSERT_TRUE(wait_until([this] { return !IsWindowVisible(app.main()); }, 5000));
  }

  PravexApp app;
};

TEST_F(PresenceTest, HidesToTheTrayAndALeftClickBringsItBack) {
  EXPECT_FALSE(tray_icon_exists(app.main()));
  hide();
  EXPECT_TRUE(tray_icon_appears(app.main()));
  SendMessageA(app.main(), kTrayCallback, kTrayIconId, WM_LBUTTONUP);
  EXPECT_TRUE(IsWindowVisible(app.main()));
  EXPECT_FALSE(tray_icon_exists(app.main()));
}

TEST_F(PresenceTest, DoubleClickAndRightClickLeaveItHidden) {
  hide();
  ASSERT_TRUE(tray_icon_appears(app.main()));
  for (LPARAM mouse : {WM_LBUTTONDBLCLK, WM_RBUTTONUP, WM_CONTEXTMENU, WM_LBUTTONDOWN, WM_MOUSEMOVE}) {
    SendMessageA(app.main(), kTrayCallback, kTrayIconId, mouse);
    EXPECT_FALSE(IsWindowVisible(app.main())) << mouse;
    EXPECT_TRUE(tray_icon_exists(app.main())) << mouse;
  }
}

TEST_F(PresenceTest, ExplorerRestartWhileHiddenBringsTheIconBack) {
  hide();
  ASSERT_TRUE(tray_icon_appears(app.main()));
  drop_tray_icon(app.main());
  ASSERT_FALSE(tray_icon_exists(app.main()));
  SendMessageA(app.main(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_TRUE(tray_icon_exists(app.main())) << "put back at once, in answer to the broadcast";
  // The icon that came back still leads back to the window.
  SendMessageA(app.main(), kTrayCallback, kTrayIconId, WM_LBUTTONUP);
  EXPECT_TRUE(IsWindowVisible(app.main()));
}

TEST_F(PresenceTest, ExplorerRestartWhileShownAddsNoIcon) {
  SendMessageA(app.main(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_FALSE(tray_icon_exists(app.main()));
}

TEST_F(PresenceTest, DonationWindowIsModalCentredAndEscClosesOnlyIt) {
  choose_from_more_menu(app, kDonateItem);
  HWND donation = open_popup_of(app.main());
  ASSERT_NE(donation, nullptr);
  const RECT main = screen_rect(app.main());
  const RECT own = screen_rect(donation);
  EXPECT_EQ(own.right - own.left, 224);
  EXPECT_EQ(own.bottom - own.top, 264);
  // left + 482 / 2 - 224 / 2 = left + 129; top + 295 / 2 - 264 / 2 = top + 15.5, truncated.
  EXPECT_EQ(own.left, main.left + 129);
  EXPECT_EQ(own.top, main.top + 15);
  EXPECT_FALSE(GetWindowLongA(donation, GWL_STYLE) & WS_CAPTION);
  EXPECT_TRUE(GetWindowLongA(donation, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetParent(donation), nullptr);
  EXPECT_NE(child_with_caption(donation, "微信扫一扫支持作者"), nullptr);
  ASSERT_NE(child_with_caption(donation, "×"), nullptr);
  EXPECT_FALSE(IsWindowEnabled(app.main())) << "the main window takes no input";
  Sleep(300);
  save_screenshot("donation-window");
  save_screenshot("donation-window-alone", donation);
  PostMessageA(child_with_caption(donation, "×"), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(wait_until([donation] { return !IsWindow(donation); }, 5000));
  EXPECT_TRUE(IsWindow(app.main()));
  EXPECT_TRUE(IsWindowEnabled(app.main()));
  EXPECT_EQ(app.wait_for_exit(500), static_cast<DWORD>(STILL_ACTIVE));
}

TEST_F(PresenceTest, DonationWindowCloseButtonClosesOnlyIt) {
  choose_from_more_menu(app, kDonateItem);
  HWND donation = open_popup_of(app.main());
  ASSERT_NE(donation, nullptr);
  post_click(child_with_caption(donation, "×"));
  EXPECT_TRUE(wait_until([donation] { return !IsWindow(donation); }, 5000));
  EXPECT_TRUE(IsWindowEnabled(app.main()));
  EXPECT_EQ(app.wait_for_exit(500), static_cast<DWORD>(STILL_ACTIVE));
  // It opens again after being closed.
  choose_from_more_menu(app, kDonateItem);
  HWND again = open_popup_of(app.main());
  ASSERT_NE(again, nullptr);
  PostMessageA(again, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(wait_until([again] { return !IsWindow(again); }, 5000));
}

TEST_F(PresenceTest, HelpWithNoAddressShowsTheHelpWindow) {
  choose_from_more_menu(app, kHelpItem);
  HWND help = open_popup_of(app.main());
  ASSERT_NE(help, nullptr);
  HWND text = nullptr;
  for (HWND child : children_of(help)) {
    if (class_of(child) == "Edit") text = child;
  }
  ASSERT_NE(text, nullptr);
  const std::string shown = text_of(text);
  for (const char* part : {"怎样使用", "数据保护", "管理权限", "禁止缩放", "兼容模式", "运行程序", "禁止连网", "删除文件权限"}) {
    EXPECT_NE(shown.find(part), std::string::npos) << part;
  }
  EXPECT_FALSE(IsWindowEnabled(app.main()));
  Sleep(300);
  save_screenshot("help-window");
  // Esc closes it even from inside its text.
  PostMessageA(text, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(wait_until([help] { return !IsWindow(help); }, 5000));
  EXPECT_TRUE(IsWindowEnabled(app.main()));
  EXPECT_EQ(app.wait_for_exit(500), static_cast<DWORD>(STILL_ACTIVE));
}

// The header canvas's pixels as they are on the screen.
std::vector<COLORREF> header_pixels(HWND canvas) {
  std::vector<COLORREF> pixels;
  const RECT rect = screen_rect(canvas);
  HDC screen = GetDC(nullptr);
  for (int y = rect.top + 12; y < rect.bottom - 4; y += 3)
    for (int x = rect.left; x < rect.right; x += 3) pixels.push_back(GetPixel(screen, x, y));
  ReleaseDC(nullptr, screen);
  return pixels;
}

TEST_F(PresenceTest, HeaderAnimationRunsAndTheHiddenWindowComesBackAnimated) {
  HWND canvas = app.control(ids::kHeaderAnimation);
  ASSERT_NE(canvas, nullptr);
  Sleep(500);
  const std::vector<COLORREF> before = header_pixels(canvas);
  Sleep(400);
  const std::vector<COLORREF> after = header_pixels(canvas);
  EXPECT_NE(before, after) << "the header moves";
  save_screenshot("header-animation", app.main());
  hide();
  SendMessageA(app.main(), kTrayCallback, kTrayIconId, WM_LBUTTONUP);
  ASSERT_TRUE(IsWindowVisible(app.main()));
  Sleep(300);
  const std::vector<COLORREF> shown = header_pixels(canvas);
  Sleep(400);
  EXPECT_NE(header_pixels(canvas), shown) << "it moves again once shown";
}

}  // namespace
}  // namespace pravex::e2e
