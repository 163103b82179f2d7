#include "intake/open_dialog_win32.h"

#include <commdlg.h>
#include <shlobj.h>

#include <string>

#include "intake/file_intake_win32.h"
#include "base/win32_window_text.h"

namespace pravex {

namespace {

// The source's texts are GBK bytes whatever the system's code page, so they are read as GBK.
constexpr UINT kGbkCodePage = 936;

// The wide form of the desktop folder, so that a user name outside the code page still works;
// a GBK trail byte can look like a backslash, a wide character cannot.
std::wstring desktop_folder() {
  wchar_t folder[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_DESKTOPDIRECTORY, FALSE)) return {};
  std::wstring path(folder);
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return path;
}

}  // namespace

IntakeName OpenFileDialog::choose(HWND owner) {
  const std::wstring filter = wide_from_code_page(dialog_filter_text(kOpenDialogFilter), kGbkCodePage);
  const std::wstring start_folder = desktop_folder();
  std::wstring file(32768, L'\0');

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = start_folder.empty() ? nullptr : start_folder.c_str();
  // OFN_NOCHANGEDIR: the working directory must not move to a user folder, where a planted
  // netsh.exe would be found before the system's by the tasks' command lines.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (GetOpenFileNameW(&dialog)) {
    const auto end = file.find(L'\0');
    if (end != std::wstring::npos) file.resize(end);
    kept_ = ansi_name_from_wide(file);
  }
  return kept_;
}

}  // namespace pravex
