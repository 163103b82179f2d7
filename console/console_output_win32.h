// The console twin's texts at the system's edge: its arguments, the code-page conversions between
// UTF-8 and the tool's ANSI (GBK) texts, and writing to standard output and standard error.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace pravex {

// The arguments after the program's name, in UTF-8, whatever the console's code page.
std::vector<std::string> utf8_arguments();

std::string utf8_from_wide(const std::wstring& text);
std::wstring wide_from_utf8(const std::string& text);
// ANSI (code page) text in UTF-8.
std::string utf8_from_ansi(const std::string& text);
// UTF-8 text in the ANSI code page; nothing when a character has no exact place in it (no
// best-fit look-alike stands in for it).
std::optional<std::string> ansi_from_utf8(const std::string& text);

// Writes UTF-8 text to a standard handle: through WriteConsoleW at a console, so that Chinese shows
// in any console code page; as UTF-8 bytes when redirected. False when it could not be written.
bool write_text(HANDLE handle, const std::string& utf8);

}  // namespace pravex
