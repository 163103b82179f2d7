// File intake, system side: wide names to ANSI with an exactness check, the names in an HDROP,
// shortcut resolution, and opening the window to the shell's WM_DROPFILES route.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "intake/file_intake.h"

namespace pravex {

// The ANSI form of a wide name, exact only when no character was replaced on the way.
IntakeName ansi_name_from_wide(const std::wstring& wide);

// The files of a drop, read in their wide form, in the order the drop lists them.
std::vector<IntakeName> dropped_files(HDROP drop);

enum class ShortcutOutcome { Read, Unreadable, Unrepresentable };

struct ShortcutReading {
  ShortcutOutcome outcome;
  std::string text;  // when read: the target, then one blank and the arguments when there are any
};

// Reads a shortcut through IShellLinkW (".lnk" appended when missing), target and arguments of any
// length. Unrepresentable when the ANSI code page cannot hold either of them exactly; unreadable
// when the file is no shell link or has no file target.
ShortcutReading read_shortcut(const std::string& path);

// The text of a shortcut that was read; empty text otherwise.
std::string resolve_shortcut(const std::string& path);

// The path box text for one taken-in text (a shortcut's target when the text ends in "lnk", else
// the text itself), or, when there is none, the result box text that refuses it.
struct IntakeText {
  std::optional<std::string> path;
  const char* refusal;  // kUnreadableShortcutText or kUnrepresentableNameText when there is no path
};
IntakeText intake_text(const std::string& text);

// Makes the window accept WM_DROPFILES (DragAcceptFiles) and lets WM_DROPFILES, WM_COPYDATA and
// WM_COPYGLOBALDATA through its message filter, so that a shell running below the tool's integrity
// level can still drop on it. False when the filter could not be opened.
bool accept_shell_drops(HWND window);

// Mandatory integrity level (RID, e.g. 0x3000 high) of this process and of the shell's process;
// nothing where the system has no such levels or the shell cannot be asked.
std::optional<unsigned long> own_integrity_level();
std::optional<unsigned long> shell_integrity_level();

}  // namespace pravex
