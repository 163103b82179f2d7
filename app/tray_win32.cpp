// Hiding to the notification area and coming back. While the window is hidden the tray icon is
// the only way back, so it is put back whenever Explorer starts again.
#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on

#include <cstring>

#include "app/build_settings.h"
#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "app/presence_texts.h"
#include "app/private_messages.h"
#include "app/resource_ids.h"
#include "app/sprite_canvas_win32.h"
#include "base/win32_handles.h"

namespace pravex {

namespace {

constexpr UINT kTrayIconId = 1;
bool g_in_tray = false;

UINT taskbar_created_message() {
  static const UINT message = RegisterWindowMessageA("TaskbarCreated");
  return message;
}

HICON window_icon(HWND window) {
  auto icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICONSM));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICON));
  return icon;
}

NOTIFYICONDATAA icon_data(HWND window) {
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;  // understood from Windows 2000 on
  data.hWnd = window;
  data.uID = kTrayIconId;
  return data;
}

bool add_tray_icon(HWND window) {
  NOTIFYICONDATAA data = icon_data(window);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayCallbackMessage;
  data.hIcon = window_icon(window);
  const std::string tip = tray_tooltip(PRAVEX_CONTACT);
  std::memcpy(data.szTip, tip.c_str(), tip.size() + 1);
  return Shell_NotifyIconA(NIM_ADD, &data) != FALSE;
}

// An icon already in the tray answers a modification; a second add of it would fail.
bool tray_icon_in_place(HWND window) {
  NOTIFYICONDATAA data = icon_data(window);
  return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

// Explorer refuses an icon while it is busy or still starting. While the window is hidden the icon
// is its only way back, so a refused icon is asked for again each second until the tray has it.
constexpr UINT_PTR kTrayRetryTimer = 0x7A1;
constexpr UINT kTrayRetryMs = 1000;

void put_icon_in_tray(HWND window) {
  if (add_tray_icon(window) || tray_icon_in_place(window)) {
    KillTimer(window, kTrayRetryTimer);
  } else {
    SetTimer(window, kTrayRetryTimer, kTrayRetryMs, nullptr);
  }
}

void remove_tray_icon(HWND window) {
  NOTIFYICONDATAA data = icon_data(window);
  Shell_NotifyIconA(NIM_DELETE, &data);
}

// The tray event codes of the tool: left button released 1, left double click 2, right button
// released or the context-menu key 3; 0 for every other mouse message.
int tray_event_code(LPARAM mouse_message) {
  switch (static_cast<UINT>(mouse_message)) {
    case WM_LBUTTONUP: return 1;
    case WM_LBUTTONDBLCLK: return 2;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU: return 3;
    default: return 0;
  }
}

void allow_shell_messages(HWND window) {
  // The tool runs elevated; Explorer does not. Without this, UIPI drops Explorer's restart
  // broadcast and the icon's clicks. Both only show the window or put the icon back.
  using FilterFn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  const auto filter =
      lookup_function<FilterFn>(GetModuleHandleA("user32.dll"), "ChangeWindowMessageFilterEx");
  if (!filter) return;
  constexpr DWORD kAllow = 1;  // MSGFLT_ALLOW
  filter(window, taskbar_created_message(), kAllow, nullptr);
  filter(window, kTrayCallbackMessage, kAllow, nullptr);
}

}  // namespace

void hide_to_tray(MainWindow& window) {
  ShowWindow(window.window, SW_HIDE);
  pause_canvas_clock(window.control(ids::kHeaderAnimation));
  g_in_tray = true;
  allow_shell_messages(window.window);
  put_icon_in_tray(window.window);
}

void restore_from_tray(MainWindow& window, int code) {
  if (code != 1 || !g_in_tray) return;
  ShowWindow(window.window, SW_SHOW);
  SetForegroundWindow(window.window);
  resume_canvas_clock(window.control(ids::kHeaderAnimation));
  KillTimer(window.window, kTrayRetryTimer);
  remove_tray_icon(window.window);
  g_in_tray = false;
}

bool handle_tray_message(MainWindow& window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message == WM_TIMER && wparam == kTrayRetryTimer) {
    if (g_in_tray) {
      put_icon_in_tray(window.window);
    } else {
      KillTimer(window.window, kTrayRetryTimer);
    }
    result = 0;
    return true;
  }
  if (message == kTrayCallbackMessage) {
    restore_from_tray(window, tray_event_code(lparam));
    result = 0;
    return true;
  }
  if (message == taskbar_created_message()) {
    // Explorer started again and knows no icon: the hidden window's way back is put back.
    if (g_in_tray) put_icon_in_tray(window.window);
    result = 0;
    return true;
  }
  return false;
}

}  // namespace pravex
