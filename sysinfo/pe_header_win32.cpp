#include "sysinfo/pe_header_win32.h"

#include <windows.h>

#include "base/win32_handles.h"
#include "base/win32_window_text.h"

namespace pravex {

namespace {

std::string read_at(HANDLE file, std::uint32_t offset, std::uint32_t size) {
  LARGE_INTEGER position;
  position.QuadPart = offset;
  if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) return {};
  std::string bytes(size, '\0');
  DWORD read = 0;
  if (!ReadFile(file, bytes.data(), size, &read, nullptr)) return {};
  bytes.resize(read);
  return bytes;
}

// Under WOW64 a 32-bit tool asking for System32 would be led to SysWOW64's copy; the program a
// layer value names is the native one, so the file is opened with redirection off on this thread.
UniqueFile open_native_file(const std::wstring& path) {
  using DisableFn = BOOL(WINAPI*)(PVOID*);
  using RevertFn = BOOL(WINAPI*)(PVOID);
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  const auto disable = lookup_function<DisableFn>(kernel, "Wow64DisableWow64FsRedirection");
  const auto revert = lookup_function<RevertFn>(kernel, "Wow64RevertWow64FsRedirection");
  PVOID saved = nullptr;
  const bool switched = disable && revert && disable(&saved);
  // Others may keep the file open, even for writing: only its first bytes are read.
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (switched) revert(saved);
  return file;
}

}  // namespace

std::optional<PeImage> read_pe_image_file(const std::wstring& path) {
  const UniqueFile file = open_native_file(path);
  if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  return read_pe_image(
      [&](std::uint32_t offset, std::uint32_t size) { return read_at(file.get(), offset, size); });
}

std::optional<PeImage> read_pe_image_file(const std::string& ansi_path) {
  return read_pe_image_file(wide_from_code_page(ansi_path, CP_ACP));
}

int system_dep_policy() {
  // An enumeration returned in a register: an int.
  using GetSystemDepPolicyFn = int(WINAPI*)();
  const auto get_policy =
      lookup_function<GetSystemDepPolicyFn>(GetModuleHandleA("kernel32.dll"), "GetSystemDEPPolicy");
  return get_policy ? get_policy() : -1;
}

}  // namespace pravex
