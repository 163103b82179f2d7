/*
 * Converts texts between UTF-16, UTF-8 and the ANSI code page through the Win32 conversion calls,
 * reads the command-line arguments as UTF-8 and writes UTF-8 to standard handles. ANSI to UTF-8
 * goes through UTF-16; the way back refuses any text the code page cannot hold exactly.
 */
#include "console/console_output_win32.h"

#include <shellapi.h>

#include "base/win32_handles.h"
#include "base/win32_window_text.h"

namespace pravex {

// Index 0 is the program's name and is skipped; a failed split gives no arguments. The array is
// freed with LocalFree.
std::vector<std::string> utf8_arguments() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> texts;
  if (!arguments) return texts;
  for (int i = 1; i < count; ++i) texts.push_back(utf8_from_wide(arguments[i]));
  LocalFree(arguments);
  return texts;
}

// Two passes: the first asks for the byte count, the second fills a buffer of that size; a
// conversion error gives an empty string.
std::string utf8_from_wide(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::wstring wide_from_utf8(const std::string& text) { return wide_from_code_page(text, CP_UTF8); }

std::string utf8_from_ansi(const std::string& text) {
  return utf8_from_wide(wide_from_code_page(text, CP_ACP));
}

std::optional<std::string> ansi_from_utf8(const std::string& text) {
  // Empty input returns an empty string here, because an empty wide text below means the
  // conversion failed.
  if (text.empty()) return std::string();
  const std::wstring wide = wide_from_utf8(text);
  if (wide.empty()) return std::nullopt;
  const int size = static_cast<int>(wide.size());
  BOOL lossy = FALSE;
  const int length =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &lossy);
  if (length <= 0 || lossy) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), length, nullptr, &lossy);
  // A character the code page holds comes back as itself; anything else is refused.
  if (lossy || wide_from_code_page(bytes, CP_ACP) != wide) return std::nullopt;
  return bytes;
}

bool write_text(HANDLE handle, const std::string& utf8) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  if (utf8.empty()) return true;
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console handle, so this branch is taken only at a console
  // and a redirected handle falls through to WriteFile.
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = wide_from_utf8(utf8);
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
           written == wide.size();
  }
  std::size_t done = 0;
  // WriteFile may write only part of the buffer, so the loop resumes at `done`; a write of zero
  // bytes ends it with false so it cannot loop forever.
  while (done < utf8.size()) {
    DWORD written = 0;
    if (!WriteFile(handle, utf8.data() + done, static_cast<DWORD>(utf8.size() - done), &written, nullptr) ||
        written == 0)
      return false;
    done += written;
  }
  return true;
}

}  // namespace pravex
