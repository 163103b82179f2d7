/*
 * Drives Pravex.exe and console tools for end-to-end tests. Programs start suspended inside a
 * kill-on-close job, so closing the job ends them and anything they spawned. Windows and controls
 * are found by owner, class, caption or control ID and driven with messages; list-view messages
 * that carry pointers go through memory allocated in the app's process. Files are dropped through
 * OLE, and screen pixels are counted or saved as PNG. Registry subtrees are captured into a state
 * keyed by escaped path text, so that a before and an after capture can be diffed, described and
 * undone.
 */
#include "tests/e2e/harness.h"

#include <objidl.h>
#include <ole2.h>
// clang-format off
#include <commctrl.h>
// clang-format on
#include <gdiplus.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/control_ids.h"
#include "base/win32_handles.h"
#include "base/win32_window_text.h"
#include "intake/file_intake_win32_test.h"
#include "tests/fixtures/fixture_support_win32.h"

namespace pravex::e2e {

namespace {

constexpr int kCompatListId = ids::kCompatList;

// An empty directory stays empty, so callers never get a lone backslash.
std::string with_backslash(std::string dir) {
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  return dir;
}

// The tool's environment block: ours plus the extra entries, each ending in a zero byte.
std::string environment_block(const std::vector<std::string>& extra) {
  // Example: with extra {"A=1"} the block ends "...\0A=1\0\0". Extra entries are appended after
  // ours without replacing entries of the same name.
  std::string block;
  char* strings = GetEnvironmentStringsA();
  for (const char* entry = strings; *entry; entry += std::strlen(entry) + 1)
    block.append(entry).push_back('\0');
  FreeEnvironmentStringsA(strings);
  for (const std::string& entry : extra) block.append(entry).push_back('\0');
  // The second zero after the last entry ends the block.
  block.push_back('\0');
  return block;
}

struct WindowSearch {
  DWORD process_id;
  const char* window_class;
  bool visible_only;
  HWND found;
};

// Returns FALSE at the first match to stop EnumWindows, so only the first window in enumeration
// order is reported.
BOOL CALLBACK find_top_window(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search.process_id && class_of(window) == search.window_class &&
      (!search.visible_only || IsWindowVisible(window))) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK collect_child(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

// The encoder array and the strings its entries point to share one byte buffer of the reported
// size, so it cannot be a vector of ImageCodecInfo.
bool png_encoder(CLSID& clsid) {
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  if (size == 0) return false;
  std::vector<BYTE> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, size, encoders);
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(encoders[i].MimeType) == L"image/png") {
      clsid = encoders[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string prefix_kind() { return fixtures::environment_text("PRAVEX_PREFIX_KIND"); }

std::string test_bin_dir() { return fixtures::own_directory(); }

// Falls back to an artifacts folder beside the test binary. Example: PRAVEX_ARTIFACTS=/build/out
// gives "Z:\build\out\".
std::string artifacts_dir() {
  // The build tree's Unix path, as Wine's Z: drive shows it.
  std::string unix_path = fixtures::environment_text("PRAVEX_ARTIFACTS");
  std::string dir = unix_path.empty() ? test_bin_dir() + "artifacts" : "Z:" + unix_path;
  for (char& c : dir) {
    if (c == '/') c = '\\';
  }
  // Creates only the last level; an existing directory makes it fail harmlessly and the result is
  // ignored.
  CreateDirectoryA(dir.c_str(), nullptr);
  return with_backslash(dir);
}

std::string local_time_text() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[64];
  // Year, month, day, hour, minute and second, each followed by its unit character.
  std::snprintf(text, sizeof text, "%04u年%02u月%02u日%02u时%02u分%02u秒", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond);
  return text;
}

// Polls every 50 ms. The unsigned subtraction keeps the elapsed time right across a GetTickCount
// wrap, and the condition is checked once more before each timeout test.
bool wait_until(const std::function<bool()>& condition, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(50);
  }
  return true;
}

// Starts the program and waits until its PravexMain window is visible, active and restored. On a
// failed CreateProcess, process_ stays unset and the waits are skipped.
PravexApp::PravexApp(std::vector<std::string> extra_environment, std::string program) {
  job_ = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // Closing job_ ends every process still in the job, including any the app started.
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof(limits));

  if (program.empty()) program = test_bin_dir() + "Pravex.exe";
  // Working directory is the program's own folder, trailing backslash included.
  const std::string directory = program.substr(0, program.find_last_of('\\') + 1);
  // Quoted so a path with blanks stays one argument.
  std::string command = "\"" + program + "\"";
  std::string environment = environment_block(extra_environment);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, environment.data(),
                      directory.c_str(), &startup, &info)) {
    return;
  }
  // Created suspended so the process is in the job before it runs any code.
  AssignProcessToJobObject(job_, info.hProcess);
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  process_id_ = info.dwProcessId;
  // Searches hidden windows too, then requires visibility, so a window created hidden and shown
  // later is still caught.
  wait_until([this] {
    main_ = top_window_of(process_id_, "PravexMain", false);
    return main_ && IsWindowVisible(main_);
  });
  // A user meets the window once it is active and its boxes are restored; the restore sets the
  // compatibility list's selection last. Input sent earlier can race the start-up.
  wait_until([this] { return GetForegroundWindow() == main_; }, 5000);
  wait_until([this] { return SendMessageA(control(kCompatListId), CB_GETCURSEL, 0, 0) != CB_ERR; }, 5000);
}

PravexApp::~PravexApp() {
  if (process_) {
    // Terminates and waits up to 5 s so the process is gone before the job handle closes.
    TerminateProcess(process_, 0);
    WaitForSingleObject(process_, 5000);
    CloseHandle(process_);
  }
  if (job_) CloseHandle(job_);
}

std::vector<HWND> PravexApp::all_controls() const { return children_of(main_); }

// Returns the first top-level window of that process with exactly that class name, or null.
HWND top_window_of(DWORD process_id, const char* window_class, bool visible_only) {
  WindowSearch search{process_id, window_class, visible_only, nullptr};
  EnumWindows(find_top_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// EnumChildWindows walks all descendants, not only direct children; a null parent gives an empty
// list.
std::vector<HWND> children_of(HWND parent) {
  std::vector<HWND> children;
  if (parent) EnumChildWindows(parent, collect_child, reinterpret_cast<LPARAM>(&children));
  return children;
}

// First descendant whose text matches exactly; null when none does.
HWND child_with_caption(HWND parent, const std::string& caption) {
  for (HWND child : children_of(parent)) {
    if (text_of(child) == caption) return child;
  }
  return nullptr;
}

// First descendant with that control ID, or null.
HWND PravexApp::control(int id) const {
  for (HWND control : all_controls()) {
    if (GetDlgCtrlID(control) == id) return control;
  }
  return nullptr;
}

// A null class matches any class.
HWND PravexApp::find(const std::string& caption, const char* window_class) const {
  for (HWND control : all_controls()) {
    if (text_of(control) == caption && (!window_class || class_of(control) == window_class)) return control;
  }
  return nullptr;
}

// Returns STILL_ACTIVE when there is no process or it is still running at the timeout.
DWORD PravexApp::wait_for_exit(DWORD timeout_ms) {
  if (!process_ || WaitForSingleObject(process_, timeout_ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_, &code);
  return code;
}

// WM_GETTEXT crosses processes; GetWindowText does not for another process's edit.
std::string text_of(HWND window) { return window_text(window); }

void set_text(HWND window, const std::string& text) { set_window_text(window, text); }

std::string class_of(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof(name));
  return name;
}

// SendMessage returns only after the button's handler has run.
void click(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

// Returns at once, so the caller is not held while the handler runs, for example while it shows a
// modal window.
void post_click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

bool is_checked(HWND check_box) { return SendMessageA(check_box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

RECT screen_rect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

int width_of(HWND window) {
  const RECT rect = screen_rect(window);
  return rect.right - rect.left;
}

int height_of(HWND window) {
  const RECT rect = screen_rect(window);
  return rect.bottom - rect.top;
}

void select_combo_entry(HWND combo, int index) {
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL does not notify; a user's choice does.
  SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}

// Asks for the size first and then reads. The string is trimmed to the size of the second read,
// and string data keeps whatever terminator the registry stored.
bool registry_value(HKEY root, const std::string& key, const std::string& name, REGSAM view,
                    std::string& data, DWORD& type) {
  UniqueHkey opened;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, opened.put()) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  if (RegQueryValueExA(opened.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return false;
  std::string bytes(size, '\0');
  if (RegQueryValueExA(opened.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()),
                       &size) != ERROR_SUCCESS) {
    return false;
  }
  bytes.resize(size);
  data = bytes;
  return true;
}

// The stored size counts the terminating zero.
bool store_registry_text(HKEY root, const std::string& key, const std::string& name, const std::string& text,
                         REGSAM view) {
  UniqueHkey opened;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, opened.put(),
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return RegSetValueExA(opened.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

void remove_registry_value(HKEY root, const std::string& key, const std::string& name, REGSAM view) {
  UniqueHkey opened;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_SET_VALUE | view, opened.put()) == ERROR_SUCCESS) {
    RegDeleteValueA(opened.get(), name.c_str());
  }
}

// The settings file sits in the user's Documents folder.
std::string settings_file_path() {
  char documents[MAX_PATH] = {};
  SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE);
  return with_backslash(documents) + "配置.ini";
}

void remove_settings_file() {
  // DeleteFile fails on a read-only file, so the attributes are cleared first.
  SetFileAttributesA(settings_file_path().c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(settings_file_path().c_str());
}

namespace {

// Memory in another process, for the list-view messages that carry a pointer.
class RemoteMemory {
 public:
  // List-view messages that carry a pointer need it to be valid in the list's process, so the
  // buffer is allocated there. If the process cannot be opened, address_ stays null.
  RemoteMemory(HWND window, std::size_t size) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    process_.reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id));
    if (process_) address_ = VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteMemory() {
    if (address_) VirtualFreeEx(process_.get(), address_, 0, MEM_RELEASE);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;
  // Address inside the other process; only valid there.
  char* at(std::size_t offset) const { return static_cast<char*>(address_) + offset; }
  LPARAM address() const { return reinterpret_cast<LPARAM>(address_); }
  // Always writes at the start of the block.
  void write(const void* data, std::size_t size) {
    WriteProcessMemory(process_.get(), address_, data, size, nullptr);
  }
  void read(void* data, std::size_t size, std::size_t offset) const {
    ReadProcessMemory(process_.get(), at(offset), data, size, nullptr);
  }

 private:
  UniqueHandle process_;
  void* address_ = nullptr;
};

// A minimal drag source for DoDragDrop: it drops as soon as OLE asks.
class DropAtOnce : public IDropSource {
 public:
  // Hands out this same object for IUnknown and IDropSource; any other interface is refused.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDropSource) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts, and Release never deletes, because the object's lifetime is the enclosing scope
  // rather than COM reference counting.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the test's stack
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    if (escape) return DRAGDROP_S_CANCEL;
    // Continues for the first three calls and drops on the fourth, giving the target a few
    // drag-over rounds first.
    return ++asked_ > 3 ? DRAGDROP_S_DROP : S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  int asked_ = 0;
};

}  // namespace

// Drags the files as an HDROP with the cursor just inside the target's top-left corner. Returns
// the effect the target accepted, or 0 when it took none.
DWORD drag_files_onto(HWND target, const std::vector<std::string>& files) {
  std::vector<std::wstring> names;
  for (const std::string& file : files) names.push_back(testing::wide(file));
  const auto data = testing::FileData::make(testing::make_hdrop(names));
  const RECT area = screen_rect(target);
  SetCursorPos(area.left + 20, area.top + 10);
  DropAtOnce source;
  DWORD effect = 0;
  // Runs OLE's modal drag loop on this thread; QueryContinueDrag ends it.
  DoDragDrop(data.Get(), &source, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
  return effect;
}

int list_row_count(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// LVITEMA sits at offset 0 of the remote block and its text buffer directly after it, so pszText
// holds the remote address. At most kTextSize - 1 characters come back.
std::string list_cell(HWND list, int row, int column) {
  constexpr std::size_t kTextSize = 2048;
  RemoteMemory remote(list, sizeof(LVITEMA) + kTextSize);
  LVITEMA item{};
  item.iSubItem = column;
  item.cchTextMax = kTextSize;
  item.pszText = remote.at(sizeof(LVITEMA));
  remote.write(&item, sizeof item);
  // The message's result is the number of characters copied into the remote buffer, so exactly
  // that many bytes are read back.
  const auto length = static_cast<std::size_t>(SendMessageA(list, LVM_GETITEMTEXTA, row, remote.address()));
  std::string text(length, '\0');
  remote.read(text.data(), length, sizeof(LVITEMA));
  return text;
}

// Returns -1 when no row in that column matches.
int list_row_of(HWND list, const std::string& text, int column) {
  for (int row = 0; row < list_row_count(list); ++row) {
    if (list_cell(list, row, column) == text) return row;
  }
  return -1;
}

// Selects and focuses the row by sending an LVITEMA whose stateMask and state both name those
// bits.
void select_list_row(HWND list, int row) {
  RemoteMemory remote(list, sizeof(LVITEMA));
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  remote.write(&item, sizeof item);
  SendMessageA(list, LVM_SETITEMSTATE, row, remote.address());
}

RECT list_row_rect(HWND list, int row) {
  RemoteMemory remote(list, sizeof(RECT));
  // On input the left field carries the LVIR_ code; the list overwrites the rectangle with the
  // row's bounds in the list's client coordinates.
  RECT rect{LVIR_BOUNDS, 0, 0, 0};
  remote.write(&rect, sizeof rect);
  SendMessageA(list, LVM_GETITEMRECT, row, remote.address());
  remote.read(&rect, sizeof rect, 0);
  return rect;
}

// Counts screen pixels inside the window's rectangle that exactly equal the colour, so covered or
// off-screen parts count whatever is shown there.
int count_pixels(HWND window, COLORREF colour) {
  const RECT rect = screen_rect(window);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return 0;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so row 0 is the window's top row.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  UniqueHdc memory(CreateCompatibleDC(screen));
  UniqueHgdiobj bitmap(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
  BitBlt(memory.get(), 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // GDI may batch the copy; the flush makes the bits readable before the loop.
  GdiFlush();
  SelectObject(memory.get(), old);
  ReleaseDC(nullptr, screen);
  const auto* bgrx = static_cast<const BYTE*>(bits);
  int found = 0;
  for (int i = 0; i < width * height; ++i) {
    // Bytes are blue, green, red, unused. Example: bytes 10 20 30 give RGB(0x30, 0x20, 0x10).
    if (RGB(bgrx[i * 4 + 2], bgrx[i * 4 + 1], bgrx[i * 4]) == colour) ++found;
  }
  return found;
}

// Captures the window's screen area, or the whole primary screen when window is null, and saves it
// as name-prefixkind.png in the artifacts folder. Returns the path, or empty text on failure.
std::string save_screenshot(const std::string& name, HWND window) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return "";
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (window) area = screen_rect(window);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  UniqueHdc memory(CreateCompatibleDC(screen));
  UniqueHgdiobj bitmap(CreateCompatibleBitmap(screen, width, height));
  HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
  BitBlt(memory.get(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  SelectObject(memory.get(), old);
  ReleaseDC(nullptr, screen);

  std::string path = artifacts_dir() + name + "-" + prefix_kind() + ".png";
  std::wstring wide_path(path.begin(), path.end());
  CLSID clsid{};
  bool saved = false;
  {
    // Scoped so the GDI+ bitmap is destroyed before GdiplusShutdown.
    Gdiplus::Bitmap picture(static_cast<HBITMAP>(bitmap.get()), nullptr);
    saved = png_encoder(clsid) && picture.Save(wide_path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
  }
  Gdiplus::GdiplusShutdown(token);
  return saved ? path : "";
}

}  // namespace pravex::e2e

namespace pravex::e2e {

namespace {

// Printable ASCII as it is; every other unit, and the backslash that would make the text ambiguous,
// as an escape.
std::string escaped(const std::wstring& text) {
  std::string out;
  for (wchar_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F && unit != L'\\') {
      out.push_back(static_cast<char>(unit));
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(unit));
      out += code;
    }
  }
  return out;
}

// Key paths are the test's own ASCII texts and the names Windows gives below them.
std::string escaped_path(const std::wstring& key) {
  // Escapes each backslash-separated part and ends every part with a backslash. Example:
  // "Software\Pravex\" stays "Software\Pravex\", and no empty part follows the trailing backslash.
  std::string out;
  std::size_t start = 0;
  while (start < key.size()) {
    std::size_t end = key.find(L'\\', start);
    if (end == std::wstring::npos) end = key.size();
    out += escaped(key.substr(start, end - start)) + "\\";
    start = end + 1;
  }
  return out;
}

std::string escaped_data(DWORD type, const std::string& data) {
  if ((type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) && data.size() % 2 == 0) {
    std::wstring units(data.size() / 2, L'\0');
    std::memcpy(units.data(), data.data(), data.size());
    return "\"" + escaped(units) + "\"";
  }
  std::string out;
  for (unsigned char byte : data) {
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", byte);
    out += code;
  }
  return out;
}

// Widens byte by byte, so only ASCII text keeps its meaning.
std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Records the key itself under label\path and each value under label\path plus name, then recurses
// into every subkey. Key paths always end in a backslash. A key that cannot be opened leaves the
// state unchanged.
void capture_key(RegistryState& state, const std::string& label, HKEY root, const std::wstring& key,
                 REGSAM view) {
  UniqueHkey opened;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, opened.put()) != ERROR_SUCCESS) return;
  RegistryEntry self;
  self.root = root;
  self.view = view;
  self.key = key;
  self.is_key = true;
  state[label + "\\" + escaped_path(key)] = self;
  // Registry value names are at most 16383 characters, so this name buffer always fits.
  std::vector<wchar_t> name(16384);
  std::string data(4096, '\0');
  for (DWORD index = 0;;) {
    DWORD name_size = static_cast<DWORD>(name.size());
    DWORD data_size = static_cast<DWORD>(data.size());
    DWORD type = REG_NONE;
    const LONG status = RegEnumValueW(opened.get(), index, name.data(), &name_size, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data.data()), &data_size);
    // Only the data buffer grows, four times over, and the same index is read again because index
    // is not advanced.
    if (status == ERROR_MORE_DATA) {
      data.resize(data.size() * 4);
      continue;
    }
    if (status != ERROR_SUCCESS) break;
    RegistryEntry value = self;
    value.is_key = false;
    value.name.assign(name.data(), name_size);
    value.type = type;
    value.data = data.substr(0, data_size);
    state[label + "\\" + escaped_path(key) + escaped(value.name)] = value;
    ++index;
  }
  // All subkey names are collected before any recursion, so enumeration of this key finishes
  // first.
  std::vector<std::wstring> subkeys;
  for (DWORD index = 0;; ++index) {
    DWORD name_size = static_cast<DWORD>(name.size());
    if (RegEnumKeyExW(opened.get(), index, name.data(), &name_size, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    subkeys.emplace_back(name.data(), name_size);
  }
  for (const std::wstring& subkey : subkeys) capture_key(state, label, root, key + subkey + L"\\", view);
}

// Recreates a key, without its values, or rewrites a value with its captured type and data.
void put_back(const RegistryEntry& entry) {
  if (entry.is_key) {
    UniqueHkey created;
    RegCreateKeyExW(entry.root, entry.key.c_str(), 0, nullptr, 0, KEY_READ | entry.view, nullptr,
                    created.put(), nullptr);
    return;
  }
  UniqueHkey opened;
  if (RegOpenKeyExW(entry.root, entry.key.c_str(), 0, KEY_SET_VALUE | entry.view, opened.put()) ==
      ERROR_SUCCESS) {
    RegSetValueExW(opened.get(), entry.name.c_str(), 0, entry.type,
                   reinterpret_cast<const BYTE*>(entry.data.data()), static_cast<DWORD>(entry.data.size()));
  }
}

// A key is deleted with the given view; deletion of a key that still has subkeys fails, which is
// why undo removes children first.
void take_away(const RegistryEntry& entry) {
  if (entry.is_key) {
    std::wstring key = entry.key;
    key.pop_back();  // RegDeleteKeyEx takes no trailing backslash
    RegDeleteKeyExW(entry.root, key.c_str(), entry.view, 0);
    return;
  }
  UniqueHkey opened;
  if (RegOpenKeyExW(entry.root, entry.key.c_str(), 0, KEY_SET_VALUE | entry.view, opened.put()) ==
      ERROR_SUCCESS) {
    RegDeleteValueW(opened.get(), entry.name.c_str());
  }
}

}  // namespace

// Adds a trailing backslash so the paths match those capture_key builds for subkeys.
void capture_registry(RegistryState& state, const std::string& label, HKEY root, const std::string& key,
                      REGSAM view) {
  capture_key(state, label, root, wide(with_backslash(key)), view);
}

// Builds the same place text capture_key gives a value, so a test can look that value up in a
// state; the name is converted from the ANSI code page.
std::string registry_place(const std::string& label, const std::string& key, const std::string& name) {
  // ANSI-to-UTF-16 conversion never yields more units than input bytes, so this size is enough.
  std::wstring wide_name(name.size(), L'\0');
  const int size = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                                       wide_name.data(), static_cast<int>(wide_name.size()));
  wide_name.resize(static_cast<std::size_t>(size > 0 ? size : 0));
  return label + "\\" + escaped_path(wide(with_backslash(key))) + escaped(wide_name);
}

// Collects entries that are new or differ in after, plus entries only in before with a null root
// marking them gone.
RegistryState registry_changes(const RegistryState& before, const RegistryState& after) {
  RegistryState changes;
  for (const auto& [where, entry] : after) {
    const auto old = before.find(where);
    if (old == before.end() || !old->second.same_content(entry)) changes[where] = entry;
  }
  for (const auto& [where, entry] : before) {
    if (after.count(where) == 0) {
      changes[where] = entry;
      // A gone entry is always present in before, so undo restores it from there and never uses
      // this null root.
      changes[where].root = nullptr;  // gone
    }
  }
  return changes;
}

// Restores before's keys and values and deletes entries that before did not have; changes must
// come from registry_changes with this same before.
void undo_registry_changes(const RegistryState& before, const RegistryState& changes) {
  // Keys that went come back first, parents before children; added keys go last, children first.
  for (const auto& [where, entry] : changes) {
    const auto old = before.find(where);
    if (old != before.end() && entry.is_key) put_back(old->second);
  }
  for (const auto& [where, entry] : changes) {
    if (entry.is_key) continue;
    const auto old = before.find(where);
    if (old != before.end()) {
      put_back(old->second);
    } else {
      take_away(entry);
    }
  }
  // Reverse order reaches children before their parent keys, so each key is empty when it is
  // deleted.
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    if (it->second.is_key && before.count(it->first) == 0) take_away(it->second);
  }
}

// One line per place: keys as the path alone, values with type and escaped data, and removed
// entries marked as gone.
std::string describe(const RegistryState& state) {
  std::string text;
  for (const auto& [where, entry] : state) {
    text += where;
    if (!entry.root) {
      text += " <gone>";
    } else if (!entry.is_key) {
      text += " = type " + std::to_string(entry.type) + " " + escaped_data(entry.type, entry.data);
    }
    text += "\n";
  }
  return text;
}

// Runs a program from the test binary folder with stdout and stderr going to output_file, inside a
// kill-on-close job. Returns its exit code, or STILL_ACTIVE when the file or process cannot be
// created or the timeout passes.
DWORD run_console_program(const std::string& program, const std::string& arguments,
                          const std::vector<std::string>& extra_environment, const std::string& output_file,
                          DWORD timeout_ms) {
  // The output handle must be inheritable, and handle inheritance is switched on in CreateProcess,
  // for the child to write through it.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const UniqueFile output(CreateFileA(output_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!output) return STILL_ACTIVE;
  // On timeout, this job handle closes on return and so ends the program.
  const UniqueHandle job(CreateJobObjectA(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
  const std::string path = test_bin_dir() + program;
  std::string command = "\"" + path + "\" " + arguments;
  std::string environment = environment_block(extra_environment);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = output.get();
  startup.hStdError = output.get();
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                      environment.data(), test_bin_dir().c_str(), &startup, &info)) {
    return STILL_ACTIVE;
  }
  AssignProcessToJobObject(job.get(), info.hProcess);
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  const UniqueHandle process(info.hProcess);
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(process.get(), timeout_ms) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.get(), &code);
  return code;
}

}  // namespace pravex::e2e
