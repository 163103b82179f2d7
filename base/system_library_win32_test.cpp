#include "base/system_library_win32.h"

#include <gtest/gtest.h>

#include <string>

namespace pravex {
namespace {

std::wstring lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

std::wstring folder_of(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  const std::wstring full(path, length);
  return lower(full.substr(0, full.find_last_of(L'\\')));
}

TEST(SystemLibrary, DllsComeFromTheSystemDirectoryByFullPath) {
  wchar_t system[MAX_PATH] = {};
  ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
  for (const wchar_t* name : {L"version.dll", L"gdiplus.dll"}) {
    const UniqueHmodule module = load_system_library(name);
    ASSERT_TRUE(module) << "missing from the system directory";
    EXPECT_EQ(folder_of(module.get()), lower(system));
    EXPECT_EQ(system_library(name), system_library(name)) << "kept once for the process";
    EXPECT_NE(system_function<FARPROC>(L"version.dll", "GetFileVersionInfoSizeA"), nullptr);
  }
  EXPECT_FALSE(load_system_library(L"pravex-no-such-library.dll"));
  EXPECT_EQ(system_function<FARPROC>(L"pravex-no-such-library.dll", "Anything"), nullptr);
}

// The kept library is loaded once however often it is asked for: the process holds one reference,
// so a single release unloads it. A library loaded again on each call would stay after that.
// (A library no other part of this test program loads, and no other test asks for.)
TEST(SystemLibrary, KeptLibraryIsLoadedOnceForAllCalls) {
  const wchar_t* name = L"hid.dll";
  ASSERT_EQ(GetModuleHandleW(name), nullptr) << "already loaded by someone else";
  const HMODULE first = system_library(name);
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(system_library(name), first);
  wchar_t system[MAX_PATH] = {};
  ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
  EXPECT_EQ(folder_of(first), lower(system));
  ASSERT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleW(name), nullptr) << "more than one load was taken";
}

TEST(SystemLibrary, SearchIsRestrictedWhereTheSystemOffersIt) {
  const bool offered =
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories") != nullptr;
  EXPECT_EQ(restrict_dll_search_to_system_directory(), offered);
}

}  // namespace
}  // namespace pravex
