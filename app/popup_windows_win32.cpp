#include "app/popup_windows_win32.h"

#include <vector>

#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "app/presence_texts.h"
#include "app/table_window_win32.h"

namespace pravex {

namespace {

constexpr const char* kPopupClass = "PravexPopup";

struct PopupKind {
  const char* title;
  LayoutTable table;
  int width, height;
  int close_button;
};

HWND g_open_popup = nullptr;

// Centres a popup on the main window, truncating toward zero; moves it only when it is elsewhere,
// so the move it makes does not start another. The help window is placed the same way.
void centre_donation_window(HWND popup) {
  RECT main{}, own{};
  GetWindowRect(main_window().window, &main);
  GetWindowRect(popup, &own);
  const Origin origin = centred_origin(main.left, main.top, main.right - main.left, main.bottom - main.top,
                                       own.right - own.left, own.bottom - own.top);
  if (origin.x != own.left || origin.y != own.top) {
    SetWindowPos(popup, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The main window takes input again before the popup goes, so that activation returns to it and the
// main window is usable the moment the popup has gone.
void close_popup(HWND popup) {
  EnableWindow(main_window().window, TRUE);
  DestroyWindow(popup);
}

bool is_close_button(int id) { return id == ids::kDonationCloseButton || id == ids::kHelpCloseButton; }

LRESULT CALLBACK popup_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == IDCANCEL || (is_close_button(LOWORD(wparam)) && HIWORD(wparam) == BN_CLICKED)) {
        close_popup(window);
      }
      return 0;
    case WM_WINDOWPOSCHANGED:
      if (!(reinterpret_cast<const WINDOWPOS*>(lparam)->flags & SWP_NOMOVE)) centre_donation_window(window);
      break;
    case WM_CLOSE:
      close_popup(window);
      return 0;
    default:
      break;
  }
  if (LRESULT handled = 0; handle_table_message(message, wparam, lparam, handled)) return handled;
  return DefWindowProcA(window, message, wparam, lparam);
}

bool register_popup_class(HINSTANCE instance) {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXA popup{};
  popup.cbSize = sizeof(popup);
  popup.lpfnWndProc = popup_proc;
  popup.hInstance = instance;
  popup.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  popup.lpszClassName = kPopupClass;
  registered = RegisterClassExA(&popup) != 0;
  return registered;
}

bool is_escape_for(HWND popup, const MSG& message) {
  return message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE &&
         (message.hwnd == popup || IsChild(popup, message.hwnd));
}

// Serves messages until the popup is gone. The main window is disabled meanwhile, so it takes no
// input; the quit message, should one come, is passed on to the main loop.
void run_modal(HWND popup) {
  MSG message{};
  while (IsWindow(popup)) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    // Esc closes the popup even where a multi-line text box would keep the key to itself.
    if (is_escape_for(popup, message)) {
      close_popup(popup);
      continue;
    }
    if (IsDialogMessageA(popup, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void open_modal(MainWindow& main, const PopupKind& kind) {
  if (g_open_popup) return;  // one at a time
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!register_popup_class(instance)) return;
  // No parent or owner: a window of its own, on top, without a taskbar button.
  HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kPopupClass, kind.title,
                               WS_POPUP | WS_CLIPCHILDREN, kDonationDesignX, kDonationDesignY, kind.width,
                               kind.height, nullptr, nullptr, instance, nullptr);
  if (!popup) return;
  std::vector<HWND> controls(kind.table.count);
  HWND tooltip = create_table_tooltip(popup, instance);
  if (!create_table_controls(popup, kind.table, controls.data(), static_cast<HFONT>(main.font.get()), tooltip,
                             instance)) {
    DestroyWindow(popup);
    return;
  }
  g_open_popup = popup;
  centre_donation_window(popup);  // its first placement
  EnableWindow(main.window, FALSE);
  ShowWindow(popup, SW_SHOW);
  SetForegroundWindow(popup);
  for (std::size_t i = 0; i < kind.table.count; ++i) {
    if (kind.table.rows[i].id == kind.close_button) SetFocus(controls[i]);
  }
  run_modal(popup);
  EnableWindow(main.window, TRUE);
  SetForegroundWindow(main.window);
  g_open_popup = nullptr;
}

}  // namespace

void open_donation_window(MainWindow& main) {
  open_modal(main, {"", table_of(kDonationControls), kDonationWidth, kDonationHeight, ids::kDonationCloseButton});
}

void show_help_window(MainWindow& main) {
  open_modal(main, {"Pravex工具 使用帮助", table_of(kHelpControls), kHelpWidth, kHelpHeight, ids::kHelpCloseButton});
}

}  // namespace pravex
