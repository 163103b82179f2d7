#include "settings/settings_place_win32.h"

#include <cstring>
#include <vector>

#include "base/win32_window_text.h"

namespace pravex {

namespace {

constexpr DWORD kNoFollow = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

std::wstring wide(const std::string& ansi) { return wide_from_code_page(ansi, CP_ACP); }

// What the directory entry says of itself, read without opening it: Wine shows its links here only.
bool entry_leads_elsewhere(const std::wstring& path) {
  WIN32_FIND_DATAW found{};
  UniqueFind find(::FindFirstFileW(path.c_str(), &found));
  return find && leads_elsewhere(found.dwFileAttributes, found.dwReserved0);
}

// What the opened object says of itself: what Windows reports for links.
bool handle_leads_elsewhere(HANDLE object) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(object, FileAttributeTagInfo, &tag, sizeof tag)) return true;
  return leads_elsewhere(tag.FileAttributes, tag.ReparseTag);
}

// Every folder below the drive root on the way to (and including) `folder`.
std::vector<std::wstring> folders_down_to(const std::wstring& folder) {
  std::vector<std::wstring> folders;
  const std::size_t root_end = folder.size() > 2 && folder[1] == L':' ? 3 : 0;
  for (std::size_t at = folder.find(L'\\', root_end); at != std::wstring::npos;
       at = folder.find(L'\\', at + 1))
    folders.push_back(folder.substr(0, at));
  if (folder.size() > root_end) folders.push_back(folder);
  return folders;
}

}  // namespace

bool leads_elsewhere(DWORD attributes, DWORD reparse_tag) {
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  return reparse_tag == 0 || IsReparseTagNameSurrogate(reparse_tag);
}

FolderHold hold_folder_of(const std::string& path) {
  FolderHold hold;
  const std::wstring full = wide(path);
  if (full.find_first_of(L"*?") != std::wstring::npos) return hold;
  const std::size_t last = full.find_last_of(L'\\');
  if (last == std::wstring::npos) return hold;
  const std::wstring folder = full.substr(0, last);
  for (const std::wstring& step : folders_down_to(folder)) {
    if (entry_leads_elsewhere(step)) return hold;
  }
  // No FILE_SHARE_DELETE: while we hold it, the folder cannot be moved away and a link put there.
  hold.folder.reset(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, kNoFollow, nullptr));
  if (hold.folder && handle_leads_elsewhere(hold.folder.get())) return hold;
  hold.safe = true;
  return hold;
}

bool reachable_without_links(const std::string& path) {
  return hold_folder_of(path).safe && !entry_leads_elsewhere(wide(path));
}

UniqueFile open_checked(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  const std::wstring name = wide(path);
  if (entry_leads_elsewhere(name)) return UniqueFile();
  UniqueFile file(::CreateFileW(name.c_str(), access | FILE_READ_ATTRIBUTES, share, nullptr, disposition,
                                flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return file;
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle_leads_elsewhere(file.get()) || !::GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // A link opened in place of a file is closed again, as it was found.
    file.reset();
    ::SetLastError(ERROR_CANT_ACCESS_FILE);
  }
  return file;
}

bool rename_by_handle(HANDLE file, const std::string& new_path, bool replace_existing) {
  const std::wstring name = wide(new_path);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = replace_existing;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::memcpy(rename->FileName, name.data(), rename->FileNameLength);
  return ::SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())) != 0;
}

bool delete_by_handle(HANDLE file) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool set_attributes_by_handle(HANDLE file, DWORD attributes) {
  FILE_BASIC_INFO basic{};  // times of 0 stay as they are
  basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != 0;
}

}  // namespace pravex
