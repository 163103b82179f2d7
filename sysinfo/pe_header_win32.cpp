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

}  // namespace

std::optional<PeImage> read_pe_image_file(const std::wstring& path) {
  // Others may keep the file open, even for writing: only its first bytes are read.
  const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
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
