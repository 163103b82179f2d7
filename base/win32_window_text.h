// ANSI window texts as byte strings of any length, and byte texts in their wide form.
#pragma once

#include <windows.h>

#include <string>

namespace pravex {

std::string window_text(HWND window);
void set_window_text(HWND window, const std::string& text);
void append_window_text(HWND window, const std::string& text);

// A byte text of code page `code_page` in UTF-16; the empty text when it cannot be converted.
std::wstring wide_from_code_page(const std::string& text, UINT code_page);

}  // namespace pravex
