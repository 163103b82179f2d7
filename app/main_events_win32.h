// The main window's events: one table from (control, notification) to the operation that serves it.
#pragma once

#include <windows.h>

namespace pravex {

struct MainWindow;

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Opens a popup menu with its top-left corner 3 pixels right of and below the pointer.
void popup_at_pointer(HMENU menu, HWND owner);

}  // namespace pravex
