// The tool's two small modal windows, each built from its layout table: the donation window and
// the help window. While one is open the main window takes no input; "×" or Esc closes only it.
#pragma once

#include <windows.h>

namespace pravex {

struct MainWindow;

// Shows the help window and returns when it has been closed.
void show_help_window(MainWindow& main);

}  // namespace pravex
