#include "sysinfo/pe_header_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace pravex {
namespace {

bool on_64bit_windows() {
  SYSTEM_INFO info{};
  GetNativeSystemInfo(&info);
  return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
}

std::wstring system_file(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\" + name;
}

// A program in System32 is the native one, also for the 32-bit tool that WOW64 would send to SysWOW64.
TEST(PeHeaderWin32, AProgramInSystem32IsReadFromTheNativeFolder) {
  if (!on_64bit_windows()) GTEST_SKIP() << "32-bit Windows has only one system folder";
  const auto image = read_pe_image_file(system_file(L"notepad.exe"));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->machine, kMachineAmd64);
}

TEST(PeHeaderWin32, AFileThatIsNoImageOrIsMissingGivesNothing) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring text_file = std::wstring(folder) + L"pravex-not-an-image.txt";
  HANDLE file = CreateFileW(text_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "MZ but nothing more", 19, &written, nullptr);
  CloseHandle(file);
  EXPECT_FALSE(read_pe_image_file(text_file).has_value());
  DeleteFileW(text_file.c_str());
  EXPECT_FALSE(read_pe_image_file(std::wstring(folder) + L"pravex-no-such-file.exe").has_value());
}

}  // namespace
}  // namespace pravex
