// The settings file on disk: its path in the Documents folder, the enciphered INI reader and
// writer over a real file, its attributes, and its creation at start-up.
#pragma once

#include <windows.h>

#include <string>

namespace pravex {

// Read-only, hidden, system and archive (39): the file's attributes between saves.
inline constexpr DWORD kSettingsAttributesAtRest =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
// No attribute at all: what a save clears the file to before writing.
inline constexpr DWORD kSettingsAttributesForWrite = 0;

// "配置.ini" in the user's Documents folder, recomputed on each call; the bare name when the
// folder cannot be determined.
std::string settings_path();

// Below, a `file` without a backslash lives in the Windows directory.

// The value of `key` in `section`, or `default_text` when either is missing; the empty text when
// the file cannot be opened, or does not decipher with `password`.
std::string ini_read(const std::string& file, const std::string& password, const std::string& section,
                     const std::string& key, const std::string& default_text = "");

// Sets `key` in `section` to `value`, creating the file when missing. The new file is written whole
// beside the old one and then put in its place, so a failed save leaves the old file as it was.
// False, touching nothing, for a blank file, section, key or value, for a file that does not
// decipher with `password`, and for a target that cannot be replaced (read-only, or held open).
bool ini_write(const std::string& file, const std::string& password, const std::string& section,
               const std::string& key, const std::string& value);

// SetFileAttributesA on the settings file.
bool set_settings_attributes(const std::string& file, DWORD attributes);

// When no file (hidden ones included) is at `file`, writes the initial enciphered content there
// and gives it the attributes at rest. True when a file is there afterwards.
bool create_settings_file_if_missing(const std::string& file);
// The same for settings_path(), as the start-up step does it.
bool create_settings_file_if_missing();

// A file at `file` that does not decipher with the tool's password (another program's file of that
// name, or a damaged one), or one larger than any settings file (1 MB), would leave every box
// unticked and refuse every save. It is renamed, whole,
// to the first free name of the form "<file>.unreadable-<n>"; the name it got (without the folder),
// or the empty text when the file deciphers, is missing, or could not be moved.
std::string set_aside_unreadable_settings_file(const std::string& file);

// True when neither the file at `file` nor a folder on its way is a junction or a link: only then
// is anything there read, written, renamed or deleted.
bool settings_file_is_reachable(const std::string& file);

// The start-up step's line for the result box when the file cannot be reached that way: the tool
// runs with its defaults and leaves the place as it is.
inline constexpr char kUnreachableSettingsNotice[] = "\r\n配置文件所在位置不安全，已使用默认设置";

// True when another program holds the file at `file` so that it cannot be read: without sharing
// it, or with a lock on its bytes. Such a file is left as it is.
bool settings_file_is_locked(const std::string& file);

// The start-up step's line for the result box when the file is locked: the settings are neither
// restored nor saved while it is.
inline constexpr char kLockedSettingsNotice[] = "\r\n配置文件被其他程序占用，设置无法保存";

// The start-up step's line for the result box after a file was set aside under `kept_name`.
std::string set_aside_notice(const std::string& kept_name);

}  // namespace pravex
