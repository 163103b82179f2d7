// Where the elevated tool may touch the settings file. Its folder comes from the user's shell
// folders, which a process without administrator rights can point anywhere, so no name on the way
// may lead elsewhere, and the file is renamed, deleted and given attributes only through a handle
// that was checked.
#pragma once

#include <windows.h>

#include <string>

#include "base/win32_handles.h"

namespace pravex {

// A junction or a symbolic link (a reparse point that stands for another name), or a reparse point
// of no known kind (as Wine shows a link of the host's file system). A cloud file's placeholder is
// a reparse point too but leads nowhere else.
bool leads_elsewhere(DWORD attributes, DWORD reparse_tag);

// The folder of `path`, held open while the file in it is used: it can be neither renamed nor
// replaced meanwhile. Null when that folder or any folder above it leads elsewhere, or the path
// holds a wildcard; a missing folder is no link, and gives a handle only where it exists.
struct FolderHold {
  bool safe = false;
  UniqueFile folder;
};
FolderHold hold_folder_of(const std::string& path);

// True when neither the folders on the way to `path` nor what is at `path` lead elsewhere.
bool reachable_without_links(const std::string& path);

// CreateFileW of `path` that follows no reparse point; null, with nothing changed, when what is
// there leads elsewhere or is a folder.
UniqueFile open_checked(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);

// Through a handle opened with DELETE access: the file it stands for gets `new_path`, or goes.
bool rename_by_handle(HANDLE file, const std::string& new_path, bool replace_existing);
bool delete_by_handle(HANDLE file);
// Through a handle opened with FILE_WRITE_ATTRIBUTES; 0 clears them all.
bool set_attributes_by_handle(HANDLE file, DWORD attributes);

}  // namespace pravex
