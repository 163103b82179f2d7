// The operations the main window's events are bound to. Each is defined with its own subsystem;
// this header is the one place where the window meets them.
#pragma once

#include <windows.h>

#include <string>

namespace pravex {

struct MainWindow;

// Start-up (creation step and message loop).
void run_creation_step(MainWindow& window);

// File intake.
void choose_file(MainWindow& window);
void take_in_file(MainWindow& window, const std::string& text);

// Settings file: one option box or the compatibility list was changed by the user.
void save_option(MainWindow& window, int control_id);

// Task runner, bound to the execute button.
void run_tasks_on_window(MainWindow& window);

// List panel: opens, switches or closes the panel for list `mode` (1, 2 or 3), then fills it.
void toggle_list(MainWindow& window, int mode);
void fill_list(MainWindow& window, int mode);
void remove_selected_permission(MainWindow& window);

// Tray, donation window and help page.
void hide_to_tray(MainWindow& window);
void open_donation_window(MainWindow& window);
void open_help_page(MainWindow& window);

// Messages that only some subsystems answer (file drops, the tray icon, the restore's updates).
// Returns true with `result` set when one of them handled the message.
bool handle_extension_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

}  // namespace pravex
