// ANSI window texts as byte strings of any length.
#pragma once

#include <windows.h>

#include <string>

namespace pravex {

std::string window_text(HWND window);
void set_window_text(HWND window, const std::string& text);
void append_window_text(HWND window, const std::string& text);

}  // namespace pravex
