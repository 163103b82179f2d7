// The option boxes and the compatibility list meet the settings file here: each user change is
// saved at once, and a worker thread restores all seven values at start-up.
#include <windows.h>

#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "app/option_settings.h"
#include "app/private_messages.h"
#include "settings/ini_engine.h"
#include "app/resource_ids.h"
#include "settings/settings_cipher.h"
#include "settings/settings_file_win32.h"
#include "app/startup_hooks_win32.h"
#include "base/gbk_text.h"
#include "base/win32_window_text.h"

namespace pravex {

namespace {

constexpr const char* kCursorProp = "PravexCursor";

RestoreGate g_restore_gate;  // touched only on the GUI thread

HCURSOR box_cursor(bool ticked) {
  // Cursor A for a ticked box, cursor B for an unticked one, at their own sizes.
  static const auto ticked_cursor = static_cast<HCURSOR>(LoadImageA(
      GetModuleHandleA(nullptr), MAKEINTRESOURCEA(PRAVEX_CURSOR_TICKED), IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR));
  static const auto unticked_cursor = static_cast<HCURSOR>(LoadImageA(
      GetModuleHandleA(nullptr), MAKEINTRESOURCEA(PRAVEX_CURSOR_UNTICKED), IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR));
  return ticked ? ticked_cursor : unticked_cursor;
}

void set_box_cursor(HWND box, bool ticked) { SetPropA(box, kCursorProp, box_cursor(ticked)); }

bool is_ticked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

DWORD WINAPI restore_settings(void*) {
  const std::string path = settings_path();
  for (const OptionKey& option : kOptionKeys) {
    const std::string value = ini_read(path, kSettingsPassword, kSettingsSection, option.key, "");
    const LPARAM restored =
        option.control_id == ids::kCompatList ? selection_from_text(value) : (ticked_from_text(value) ? 1 : 0);
    PostMessageA(main_window().window, kRestoredValueMessage, static_cast<WPARAM>(option.control_id), restored);
  }
  return 0;
}

// Setting a state here is not a click: nothing is written back.
void apply_restored_value(MainWindow& window, int control_id, LPARAM value) {
  if (!option_key(control_id) || !g_restore_gate.restore_may_set(control_id)) return;
  HWND control = window.control(control_id);
  if (control_id == ids::kCompatList) {
    SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
    return;
  }
  SendMessageA(control, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  set_box_cursor(control, value != 0);
}

bool set_cursor_of_box(HWND under_pointer) {
  const auto cursor = static_cast<HCURSOR>(GetPropA(under_pointer, kCursorProp));
  if (!cursor) return false;
  SetCursor(cursor);
  return true;
}

}  // namespace

void save_option(MainWindow& window, int control_id) {
  const char* key = option_key(control_id);
  if (!key) return;
  g_restore_gate.user_changed(control_id);
  const std::string path = settings_path();
  set_settings_attributes(path, kSettingsAttributesForWrite);
  HWND control = window.control(control_id);
  std::string value;
  if (control_id == ids::kCompatList) {
    value = decimal_text(SendMessageA(control, CB_GETCURSEL, 0, 0));
  } else {
    const bool ticked = is_ticked(control);
    set_box_cursor(control, ticked);
    value = check_value_text(ticked);
  }
  ini_write(path, kSettingsPassword, kSettingsSection, key, value);
  set_settings_attributes(path, kSettingsAttributesAtRest);
}

// A file of that name that does not decipher is moved aside first, so that a fresh one takes its
// place and saving works again; the result box says so under the start text.
void create_settings_file_at_start(MainWindow& window) {
  // A place that leads elsewhere is not touched at all; the user is told once, here.
  if (!settings_file_is_reachable(settings_path())) {
    append_window_text(window.control(ids::kResultBox), kUnreachableSettingsNotice);
    return;
  }
  // A file another program holds is left alone; the user is told once, here.
  if (settings_file_is_locked(settings_path())) {
    append_window_text(window.control(ids::kResultBox), kLockedSettingsNotice);
    return;
  }
  const std::string kept_name = set_aside_unreadable_settings_file(settings_path());
  create_settings_file_if_missing();
  if (!kept_name.empty()) append_window_text(window.control(ids::kResultBox), set_aside_notice(kept_name));
}

void start_settings_restore(MainWindow&) {
  UniqueHandle thread(CreateThread(nullptr, 0, restore_settings, nullptr, 0, nullptr));
}

bool handle_settings_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message == kRestoredValueMessage) {
    apply_restored_value(main_window(), static_cast<int>(wparam), lparam);
    result = 0;
    return true;
  }
  if (message == WM_SETCURSOR && LOWORD(lparam) == HTCLIENT && set_cursor_of_box(reinterpret_cast<HWND>(wparam))) {
    result = TRUE;
    return true;
  }
  return false;
}

}  // namespace pravex
