#include "settings/settings_file_win32.h"

#include <shlobj.h>

#include <optional>

#include "base/gbk_text.h"
#include "base/win32_handles.h"
#include "settings/ini_engine.h"
#include "settings/settings_cipher.h"
#include "settings/settings_place_win32.h"
#include "sysinfo/desktop_user_win32.h"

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
// Unsafe: the file or a folder on its way leads elsewhere (settings_place_win32.h).
enum class ReadOutcome { Read, Missing, Locked, TooLarge, Unsafe, Failed };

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

// The file as found, read through a handle that followed no link, in a folder held in place; the
// handle stays open (with `access` besides reading) for what is done to that same file next.
struct OpenedFile {
  FolderHold hold;
  UniqueFile handle;
  FileBytes read;
};

// Shared with every access, deleting included, which lets a save's rename pass where the system
// allows renaming over an open file.
OpenedFile open_and_read(const std::string& path, DWORD access = 0) {
  OpenedFile opened;
  opened.hold = hold_folder_of(path);
  if (!opened.hold.safe) {
    opened.read.outcome = ReadOutcome::Unsafe;
    return opened;
  }
  opened.handle = open_checked(path, GENERIC_READ | access,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, 0);
  if (!opened.handle) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      opened.read.outcome = ReadOutcome::Missing;
    if (is_lock_error(error)) opened.read.outcome = ReadOutcome::Locked;
    if (error == ERROR_CANT_ACCESS_FILE) opened.read.outcome = ReadOutcome::Unsafe;
    return opened;
  }
  opened.read.outcome = read_all(opened.handle.get(), opened.read.bytes);
  return opened;
}

FileBytes read_file_bytes(const std::string& path) { return std::move(open_and_read(path).read); }

// A new file of our own, never one found there: nothing at that name is opened or followed.
UniqueFile write_new_file(const std::string& path, const std::string& bytes) {
  UniqueFile file = open_checked(path, GENERIC_WRITE | DELETE, 0, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
  if (!file) return file;
  DWORD written = 0;
  // On disk before the rename, so that a crash never leaves the new name on an empty file.
  if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size() || !::FlushFileBuffers(file.get())) {
    delete_by_handle(file.get());
    return UniqueFile();
  }
  return file;
}

// A file left behind by a save that was cut off; a directory or a link of that name is not ours
// to touch.
void remove_leftover_file(const std::string& path) {
  const UniqueFile file =
      open_checked(path, DELETE | FILE_WRITE_ATTRIBUTES,
                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, 0);
  if (!file) return;
  set_attributes_by_handle(file.get(), FILE_ATTRIBUTE_NORMAL);
  delete_by_handle(file.get());
}

// Writes the new file whole beside `path` and renames that same file into place in one step: the
// old file stays as it was until the new one is complete.
bool put_file_in_place(const std::string& path, const std::string& bytes, bool replace_existing) {
  const FolderHold hold = hold_folder_of(path);
  if (!hold.safe) return false;
  const std::string beside = path + ".new";
  remove_leftover_file(beside);
  const UniqueFile written = write_new_file(beside, bytes);
  if (!written) return false;
  if (rename_by_handle(written.get(), path, replace_existing)) return true;
  delete_by_handle(written.get());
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
  // The file belongs to the user at the desktop, also when another account's rights elevated us.
  const DesktopUser user = desktop_user();
  if (user.token) {
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_PERSONAL, user.token.get(), SHGFP_TYPE_CURRENT, folder)))
      return settings_path_in("");
    return settings_path_in(folder);
  }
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
  if ((old.outcome != ReadOutcome::Read && old.outcome != ReadOutcome::Missing) || is_read_only(path))
    return false;
  const auto bytes = ini_write_bytes(old.bytes, password, section, key, value);
  return bytes && put_file_in_place(path, *bytes, true);
}

bool set_settings_attributes(const std::string& file, DWORD attributes) {
  const std::string path = resolve_file(file);
  const FolderHold hold = hold_folder_of(path);
  if (!hold.safe) return false;
  const UniqueFile opened = open_checked(
      path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, 0);
  return opened && set_attributes_by_handle(opened.get(), attributes);
}

bool settings_file_is_reachable(const std::string& file) {
  return reachable_without_links(resolve_file(file));
}

bool create_settings_file_if_missing(const std::string& file) {
  const std::string path = resolve_file(file);
  if (file_exists(path)) return true;
  // Never over a file that turned up meanwhile: creation only fills a gap.
  if (!put_file_in_place(path, initial_settings_file(), false)) return false;
  set_settings_attributes(path, kSettingsAttributesAtRest);
  return true;
}

bool create_settings_file_if_missing() { return create_settings_file_if_missing(settings_path()); }

std::string set_aside_unreadable_settings_file(const std::string& file) {
  const std::string path = resolve_file(file);
  const OpenedFile found = open_and_read(path, DELETE);
  const bool unreadable =
      found.read.outcome == ReadOutcome::TooLarge ||
      (found.read.outcome == ReadOutcome::Read && !decipher_settings(found.read.bytes, kSettingsPassword));
  if (!unreadable) return {};
  for (int n = 1; n <= 1000; ++n) {
    const std::string kept = path + ".unreadable-" + std::to_string(n);
    // The file that was read and checked is the one renamed: it keeps every byte, and never
    // replaces a file already there.
    if (rename_by_handle(found.handle.get(), kept, false)) return kept.substr(file_name_start(kept));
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
