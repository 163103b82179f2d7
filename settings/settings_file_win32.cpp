#include "settings/settings_file_win32.h"

#include <shlobj.h>

#include <optional>

#include "settings/ini_engine.h"
#include "settings/settings_cipher.h"
#include "base/gbk_text.h"
#include "base/win32_handles.h"

namespace pravex {

namespace {

// Far beyond any settings file: a larger file is not ours and is not loaded.
constexpr LONGLONG kLargestSettingsFile = 1 << 20;

std::string windows_directory() {
  char buffer[255] = {};
  const UINT length = ::GetWindowsDirectoryA(buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return std::string();
  return std::string(buffer, length);
}

std::string resolve_file(const std::string& file) { return windows_relative_path(file, windows_directory()); }

// Locked: another program holds the file without sharing it, or holds a lock on its bytes.
// TooLarge: past kLargestSettingsFile, which no settings file of ours reaches.
enum class ReadOutcome { Read, Missing, Locked, TooLarge, Failed };

struct FileBytes {
  ReadOutcome outcome = ReadOutcome::Failed;
  std::string bytes;
};

bool is_lock_error(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

ReadOutcome read_all(HANDLE file, std::string& bytes) {
  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(file, &size)) return ReadOutcome::Failed;
  if (size.QuadPart > kLargestSettingsFile) return ReadOutcome::TooLarge;
  std::string buffer(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < buffer.size()) {
    DWORD got = 0;
    if (!::ReadFile(file, &buffer[done], static_cast<DWORD>(buffer.size() - done), &got, nullptr))
      return is_lock_error(::GetLastError()) ? ReadOutcome::Locked : ReadOutcome::Failed;
    if (got == 0) break;
    done += got;
  }
  buffer.resize(done);
  bytes = std::move(buffer);
  return ReadOutcome::Read;
}

// Shared with every access, deleting included, which lets a save's rename pass where the system
// allows renaming over an open file.
FileBytes read_file_bytes(const std::string& path) {
  FileBytes result;
  UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) result.outcome = ReadOutcome::Missing;
    if (is_lock_error(error)) result.outcome = ReadOutcome::Locked;
    return result;
  }
  result.outcome = read_all(file.get(), result.bytes);
  return result;
}

bool write_whole_file(const std::string& path, const std::string& bytes) {
  UniqueFile file(
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr));
  if (!file) return false;
  DWORD written = 0;
  if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
    return false;
  // On disk before the rename, so that a crash never leaves the new name on an empty file.
  return written == bytes.size() && ::FlushFileBuffers(file.get());
}

// A file left behind by a save that was cut off; a directory of that name is not ours to touch.
void remove_leftover_file(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileA(path.c_str());
}

// Writes the new file whole beside `path` and renames it into place in one step: the old file
// stays as it was until the new one is complete.
bool put_file_in_place(const std::string& path, const std::string& bytes, bool replace_existing) {
  const std::string beside = path + ".new";
  remove_leftover_file(beside);
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace_existing ? MOVEFILE_REPLACE_EXISTING : 0);
  if (write_whole_file(beside, bytes) && ::MoveFileExA(beside.c_str(), path.c_str(), flags)) return true;
  remove_leftover_file(beside);
  return false;
}

// A read-only file is not replaced: Windows refuses the rename over it, and Wine would not, so we
// refuse it ourselves alike everywhere.
bool is_read_only(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool file_exists(const std::string& path) {
  WIN32_FIND_DATAA found = {};
  UniqueFind find(::FindFirstFileA(path.c_str(), &found));
  return static_cast<bool>(find);
}

}  // namespace

std::string settings_path() {
  char folder[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PERSONAL, FALSE)) return settings_path_in("");
  return settings_path_in(folder);
}

std::string ini_read(const std::string& file, const std::string& password, const std::string& section,
                     const std::string& key, const std::string& default_text) {
  const FileBytes file_bytes = read_file_bytes(resolve_file(file));
  std::optional<std::string> bytes;
  if (file_bytes.outcome == ReadOutcome::Read) bytes = file_bytes.bytes;
  return ini_read_bytes(bytes, password, section, key, default_text);
}

bool ini_write(const std::string& file, const std::string& password, const std::string& section,
               const std::string& key, const std::string& value) {
  if (trim_blanks(file).empty()) return false;
  const std::string path = resolve_file(file);
  const FileBytes old = read_file_bytes(path);
  // Only a file that was read whole, or none at all, is ever replaced: never one held or oversized.
  if ((old.outcome != ReadOutcome::Read && old.outcome != ReadOutcome::Missing) || is_read_only(path)) return false;
  const auto bytes = ini_write_bytes(old.bytes, password, section, key, value);
  return bytes && put_file_in_place(path, *bytes, true);
}

bool set_settings_attributes(const std::string& file, DWORD attributes) {
  return ::SetFileAttributesA(resolve_file(file).c_str(), attributes) != 0;
}

bool create_settings_file_if_missing(const std::string& file) {
  const std::string path = resolve_file(file);
  if (file_exists(path)) return true;
  // Never over a file that turned up meanwhile: creation only fills a gap.
  if (!put_file_in_place(path, initial_settings_file(), false)) return false;
  ::SetFileAttributesA(path.c_str(), kSettingsAttributesAtRest);
  return true;
}

bool create_settings_file_if_missing() { return create_settings_file_if_missing(settings_path()); }

std::string set_aside_unreadable_settings_file(const std::string& file) {
  const std::string path = resolve_file(file);
  const FileBytes found = read_file_bytes(path);
  const bool unreadable = found.outcome == ReadOutcome::TooLarge ||
                          (found.outcome == ReadOutcome::Read && !decipher_settings(found.bytes, kSettingsPassword));
  if (!unreadable) return {};
  for (int n = 1; n <= 1000; ++n) {
    const std::string kept = path + ".unreadable-" + std::to_string(n);
    // A rename keeps every byte and never replaces a file already there.
    if (::MoveFileExA(path.c_str(), kept.c_str(), MOVEFILE_WRITE_THROUGH)) {
      return kept.substr(file_name_start(kept));
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS && ::GetLastError() != ERROR_FILE_EXISTS) return {};
  }
  return {};
}

bool settings_file_is_locked(const std::string& file) {
  return read_file_bytes(resolve_file(file)).outcome == ReadOutcome::Locked;
}

std::string set_aside_notice(const std::string& kept_name) {
  return "\r\n配置文件无法读取，已改名为" + kept_name + "并新建";
}

}  // namespace pravex
