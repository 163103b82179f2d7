// Operations whose subsystems are not built yet. Each is bound to its event already, so that
// the subsystem plugs in here and nowhere else. Until then these do nothing.
#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "app/startup_hooks_win32.h"

namespace pravex {

// Tray, header animation, donation window and help page.
void hide_to_tray(MainWindow&) {}
void open_donation_window(MainWindow&) {}
void open_help_page(MainWindow&) {}
void start_header_animation(MainWindow&) {}

}  // namespace pravex
