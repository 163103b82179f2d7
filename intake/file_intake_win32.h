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

// True when `drop` is a memory block of this process, readable in full, that holds a sound drop
// block (check_drop_block). Nothing is read from a handle that is not such a block.
bool drop_block_is_sound(HDROP drop);

// The files of a drop, read in their wide form, in the order the drop lists them; none when the
// block is not sound.
std::vector<IntakeName> dropped_files(HDROP drop);

enum class ShortcutOutcome { Read, Unreadable, Unrepresentable };

struct ShortcutReading {
  ShortcutOutcome outcome;
  ShortcutTarget target;  // when read
};

// Reads a shortcut through IShellLinkW (".lnk" appended when missing), target and arguments whole,
// however long. Unrepresentable when the ANSI code page cannot hold either of them exactly;
// unreadable when the file is no shell link, has no file target, or holds more than can be read.
ShortcutReading read_shortcut(const std::string& path);

// The target of a shortcut that was read, without its arguments; empty text otherwise.
std::string resolve_shortcut(const std::string& path);

// The path box text for one taken-in text (a shortcut's target when the text ends in "lnk", else
// the text itself) with the arguments a run starts it with, or, when there is no path, the result
// box text that refuses it.
struct IntakeText {
  std::optional<std::string> path;
  std::string arguments;  // a shortcut's arguments; empty for any other file
  const char* refusal;    // kUnreadableShortcutText or kUnrepresentableNameText when there is no path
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
