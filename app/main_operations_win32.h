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
// The DEP list's line about the system policy, shown when that list opens.
void show_dep_list_note(MainWindow& window);
void fill_list(MainWindow& window, int mode);
void remove_selected_permission(MainWindow& window);

// Tray, donation window and help page.
void hide_to_tray(MainWindow& window);
// code: 1 left button released (shows the window), 2 double click, 3 right button (both ignored).
void restore_from_tray(MainWindow& window, int code);
void open_donation_window(MainWindow& window);
void open_help_page(MainWindow& window);

// Messages that only one subsystem answers; each returns true with `result` set when it handled one.
// The settings restore's control updates and the option boxes' pointers:
bool handle_settings_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
// The tray icon's mouse events, Explorer's restart broadcast and the retries of a refused icon:
bool handle_tray_message(MainWindow& window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
// File drops (the shell's WM_DROPFILES, queued drops, and the drop target's end with the window):
bool handle_intake_message(HWND window, UINT message, WPARAM wparam, LRESULT& result);

}  // namespace pravex
