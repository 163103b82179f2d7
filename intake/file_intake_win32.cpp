#include "intake/file_intake_win32.h"

#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <cstddef>
#include <memory>

#include "base/win32_handles.h"
#include "base/win32_window_text.h"
#include "intake/drop_block.h"

namespace pravex {

namespace {

// The undocumented message the shell's drop sends along with WM_DROPFILES across integrity levels.
constexpr UINT kCopyGlobalData = 0x0049;

// WC_NO_BEST_FIT_CHARS keeps look-alike substitutions out; code pages that refuse the flag (UTF-8)
// are converted plainly, and the round trip below still catches any loss.
std::string ansi_from_wide(const std::wstring& wide, BOOL* used_default) {
  const int size = static_cast<int>(wide.size());
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int length = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, used_default);
  if (length <= 0) {
    flags = 0;
    used_default = nullptr;
    length = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  }
  if (length <= 0) return {};
  std::string ansi(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), size, ansi.data(), length, nullptr, used_default);
  return ansi;
}

// COM for the calling thread for as long as the object lives, when the caller has not set it up.
class ComScope {
 public:
  ComScope() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (initialized_) CoUninitialize();
  }

 private:
  bool initialized_;
};

std::optional<unsigned long> integrity_level_of(HANDLE process) {
  UniqueHandle token;
  if (!OpenProcessToken(process, TOKEN_QUERY, token.put())) return std::nullopt;
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.get(), TokenIntegrityLevel, buffer.data(), size, &size)) return std::nullopt;
  const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
  const UCHAR count = *GetSidSubAuthorityCount(label->Label.Sid);
  if (count == 0) return std::nullopt;
  return *GetSidSubAuthority(label->Label.Sid, count - 1u);
}

}  // namespace

IntakeName ansi_name_from_wide(const std::wstring& wide) {
  IntakeName name;
  name.wide = wide;
  BOOL used_default = FALSE;
  name.ansi = ansi_from_wide(wide, &used_default);
  name.exact = !used_default && wide_from_code_page(name.ansi, CP_ACP) == wide;
  return name;
}

namespace {

// Every page of the range is committed and readable: a lock of a damaged handle is never trusted
// to cover the size the handle claims.
bool readable_range(const void* start, SIZE_T size) {
  const auto* at = static_cast<const unsigned char*>(start);
  const unsigned char* const end = at + size;
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  while (at < end) {
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(at, &region, sizeof region) != sizeof region) return false;
    if (region.State != MEM_COMMIT || !(region.Protect & kReadable) || (region.Protect & PAGE_GUARD))
      return false;
    at = static_cast<const unsigned char*>(region.BaseAddress) + region.RegionSize;
  }
  return true;
}

}  // namespace

static_assert(sizeof(DROPFILES) == kDropBlockHeadSize, "the checked head is the system's DROPFILES");
static_assert(offsetof(DROPFILES, fWide) == 16, "the wide flag is where the check reads it");

bool drop_block_is_sound(HDROP drop) {
  // GlobalSize answers 0 for any value that is not a live memory block of this process.
  const SIZE_T size = GlobalSize(drop);
  if (size < kDropBlockHeadSize) return false;
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(drop));
  if (!bytes) return false;
  const bool sound = readable_range(bytes, size) && check_drop_block(bytes, size) == DropBlockCheck::Sound;
  GlobalUnlock(drop);
  return sound;
}

std::vector<IntakeName> dropped_files(HDROP drop) {
  std::vector<IntakeName> names;
  if (!drop_block_is_sound(drop)) return names;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring wide(length + 1, L'\0');
    const UINT copied = DragQueryFileW(drop, i, wide.data(), length + 1);
    wide.resize(copied);
    names.push_back(ansi_name_from_wide(wide));
  }
  return names;
}

namespace {

// A link stores each text with a 16-bit length; the buffer may grow well past that before a text
// that still fills it is given up as unreadable.
constexpr int kLargestLinkTextBuffer = 1 << 20;

// A text the link holds, in full: the buffer grows until the text no longer fills it. Nothing when
// the text does not fit even the largest buffer: a text is never cut.
template <typename Read>
std::optional<std::wstring> link_text(Read read) {
  for (int size = MAX_PATH; size <= kLargestLinkTextBuffer; size *= 4) {
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    if (FAILED(read(text.data(), size))) return std::nullopt;
    const std::size_t length = text.find(L'\0');
    if (length != std::wstring::npos && length + 1 < static_cast<std::size_t>(size)) {
      text.resize(length);
      return text;
    }
  }
  return std::nullopt;
}

// The target from the link's item list, whose names are held wide; the link's own path text is the
// fallback, as some writers keep it in the code page only and bent to look-alikes.
std::optional<std::wstring> link_target(IShellLinkW* link) {
  PIDLIST_ABSOLUTE items = nullptr;
  if (SUCCEEDED(link->GetIDList(&items)) && items) {
    const std::unique_ptr<ITEMIDLIST_ABSOLUTE, decltype(&CoTaskMemFree)> owned(items, CoTaskMemFree);
    const auto path = link_text([items](wchar_t* text, int size) {
      return SHGetPathFromIDListEx(items, text, static_cast<DWORD>(size), GPFIDL_DEFAULT) ? S_OK : E_FAIL;
    });
    if (path && !path->empty()) return path;
  }
  return link_text([link](wchar_t* text, int size) { return link->GetPath(text, size, nullptr, 0); });
}

}  // namespace

ShortcutReading read_shortcut(const std::string& path) {
  ComScope com;
  Microsoft::WRL::ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))))
    return {ShortcutOutcome::Unreadable, {}};
  Microsoft::WRL::ComPtr<IPersistFile> file;
  if (FAILED(link.As(&file))) return {ShortcutOutcome::Unreadable, {}};
  if (FAILED(file->Load(wide_from_code_page(shortcut_file_name(path), CP_ACP).c_str(), STGM_READ)))
    return {ShortcutOutcome::Unreadable, {}};

  // Read wide, then brought to the code page only when every character survives the round trip:
  // the ANSI link cuts a target at 259 bytes and bends characters to look-alikes.
  const auto target = link_target(link.Get());
  if (!target || target->empty()) return {ShortcutOutcome::Unreadable, {}};
  const auto arguments =
      link_text([&link](wchar_t* text, int size) { return link->GetArguments(text, size); });
  if (!arguments) return {ShortcutOutcome::Unreadable, {}};
  const IntakeName ansi_target = ansi_name_from_wide(*target);
  const IntakeName ansi_arguments = ansi_name_from_wide(*arguments);
  if (!ansi_target.exact || (!arguments->empty() && !ansi_arguments.exact))
    return {ShortcutOutcome::Unrepresentable, {}};
  const auto kept = shortcut_target(ansi_target.ansi, ansi_arguments.ansi);
  if (!kept) return {ShortcutOutcome::Unreadable, {}};
  return {ShortcutOutcome::Read, *kept};
}

std::string resolve_shortcut(const std::string& path) {
  ShortcutReading reading = read_shortcut(path);
  return reading.outcome == ShortcutOutcome::Read ? std::move(reading.target.path) : std::string();
}

IntakeText intake_text(const std::string& text) {
  if (!is_shortcut_name(text)) return {text, {}, nullptr};
  const ShortcutReading reading = read_shortcut(text);
  switch (reading.outcome) {
    case ShortcutOutcome::Read: return {reading.target.path, reading.target.arguments, nullptr};
    case ShortcutOutcome::Unrepresentable: return {std::nullopt, {}, kUnrepresentableNameText};
    case ShortcutOutcome::Unreadable: break;
  }
  return {std::nullopt, {}, kUnreadableShortcutText};
}

bool accept_shell_drops(HWND window) {
  DragAcceptFiles(window, TRUE);
  const HMODULE user32 = GetModuleHandleA("user32.dll");
  using FilterEx = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  using Filter = BOOL(WINAPI*)(UINT, DWORD);
  const auto filter_ex = lookup_function<FilterEx>(user32, "ChangeWindowMessageFilterEx");
  const auto filter = lookup_function<Filter>(user32, "ChangeWindowMessageFilter");
  bool opened = true;
  for (const UINT message : {UINT{WM_DROPFILES}, UINT{WM_COPYDATA}, kCopyGlobalData}) {
    // For the window from Windows 7 on, for the whole process on Vista; XP has no filter.
    if (filter_ex) {
      opened = filter_ex(window, message, MSGFLT_ALLOW, nullptr) && opened;
    } else if (filter) {
      opened = filter(message, MSGFLT_ADD) && opened;
    }
  }
  return opened;
}

std::optional<unsigned long> own_integrity_level() { return integrity_level_of(GetCurrentProcess()); }

std::optional<unsigned long> shell_integrity_level() {
  const HWND shell = GetShellWindow();
  if (!shell) return std::nullopt;
  DWORD process_id = 0;
  GetWindowThreadProcessId(shell, &process_id);
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return std::nullopt;
  return integrity_level_of(process.get());
}

}  // namespace pravex
