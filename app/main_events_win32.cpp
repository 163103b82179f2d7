#include "app/main_events_win32.h"

#include <commctrl.h>

#include <array>

#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "app/skin_win32.h"
#include "app/table_window_win32.h"
#include "tasks/task_runner.h"

namespace pravex {

namespace {

struct EventRow {
  int control;  // control or menu item id
  UINT code;    // notification code; 0 for a menu item
  void (*handler)(MainWindow&);
};

// clang-format off
constexpr std::array kEvents = {
  EventRow{ids::kHideButton, BN_CLICKED, hide_to_tray},
  EventRow{ids::kMenuButton, BN_CLICKED, [](MainWindow& w) { popup_at_pointer(w.more_menu, w.window); }},
  EventRow{ids::kCloseButton, BN_CLICKED, [](MainWindow&) { ExitProcess(0); }},
  EventRow{ids::kChooseFileButton, BN_CLICKED, choose_file},
  EventRow{ids::kDepBox, BN_CLICKED, [](MainWindow& w) { save_option(w, ids::kDepBox); }},
  EventRow{ids::kAdminBox, BN_CLICKED, [](MainWindow& w) { save_option(w, ids::kAdminBox); }},
  EventRow{ids::kNoScalingBox, BN_CLICKED, [](MainWindow& w) { save_option(w, ids::kNoScalingBox); }},
  EventRow{ids::kCompatBox, BN_CLICKED, [](MainWindow& w) { save_option(w, ids::kCompatBox); }},
  EventRow{ids::kRunBox, BN_CLICKED, [](MainWindow& w) { save_option(w, ids::kRunBox); }},
  EventRow{ids::kNoNetworkBox, BN_CLICKED, [](MainWindow& w) { save_option(w, ids::kNoNetworkBox); }},
  EventRow{ids::kCompatList, CBN_SELCHANGE, [](MainWindow& w) { save_option(w, ids::kCompatList); }},
  EventRow{ids::kExecuteButton, BN_CLICKED, run_tasks_on_window},
  EventRow{ids::kLayerListButton, BN_CLICKED, [](MainWindow& w) { toggle_list(w, 1); }},
  EventRow{ids::kDepListButton, BN_CLICKED, [](MainWindow& w) { toggle_list(w, 2); }},
  EventRow{ids::kBlockedListButton, BN_CLICKED, [](MainWindow& w) { toggle_list(w, 3); }},
  EventRow{ids::kListView, static_cast<UINT>(NM_RCLICK), [](MainWindow& w) {
    // No list menu while a command runs: its removal could not run beside it.
    if (!task_running() &&
        SendMessageA(w.control(ids::kListView), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) != -1)
      popup_at_pointer(w.list_menu, w.window);
  }},
  EventRow{ids::kMenuRemovePermission, 0, remove_selected_permission},
  EventRow{ids::kMenuDonate, 0, open_donation_window},
  EventRow{ids::kMenuHelp, 0, open_help_page},
};
// clang-format on

bool dispatch(int control, UINT code) {
  for (const EventRow& event : kEvents) {
    if (event.control == control && event.code == code) {
      event.handler(main_window());
      return true;
    }
  }
  return false;
}

LRESULT on_notify(NMHDR& header) {
  const ControlRow* row = main_window().row_of(static_cast<int>(header.idFrom));
  if (header.code == static_cast<UINT>(NM_CUSTOMDRAW) && row && row->kind == Kind::CheckBox) {
    return custom_draw_check_box(reinterpret_cast<NMCUSTOMDRAW&>(header), row);
  }
  dispatch(static_cast<int>(header.idFrom), header.code);
  return 0;
}

void on_command(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  // Esc in the window arrives from the dialog navigation as IDCANCEL: it closes the window.
  if (id == IDCANCEL && lparam == 0) {
    DestroyWindow(main_window().window);
    return;
  }
  dispatch(id, lparam == 0 ? 0 : HIWORD(wparam));
}

}  // namespace

void popup_at_pointer(HMENU menu, HWND owner) {
  POINT pointer{};
  GetCursorPos(&pointer);
  SetForegroundWindow(owner);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, pointer.x + 3, pointer.y + 3, 0, owner,
                 nullptr);
  PostMessageA(owner, WM_NULL, 0, 0);
}

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      on_command(wparam, lparam);
      return 0;
    case WM_NOTIFY:
      return on_notify(*reinterpret_cast<NMHDR*>(lparam));
    case WM_CLOSE:  // Esc in the window, or a close passed up from one of its containers
      DestroyWindow(window);
      return 0;
    case WM_NCHITTEST: {
      // The window has no caption: its whole surface drags it.
      const LRESULT hit = DefWindowProcA(window, message, wparam, lparam);
      return hit == HTCLIENT ? HTCAPTION : hit;
    }
    case WM_DESTROY: {
      LRESULT ignored = 0;
      handle_intake_message(window, message, wparam, ignored);
      PostQuitMessage(0);
      return 0;
    }
    default:
      break;
  }
  if (LRESULT handled = 0; handle_table_message(message, wparam, lparam, handled) ||
                           handle_tray_message(main_window(), message, wparam, lparam, handled) ||
                           handle_settings_message(message, wparam, lparam, handled) ||
                           handle_intake_message(window, message, wparam, handled)) {
    return handled;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace pravex
