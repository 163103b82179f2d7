#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "base/win32_handles.h"
#include "sysinfo/registry_text_win32.h"
#include "sysinfo/windows_version.h"

namespace pravex {
namespace {

// The test run names the prefix it made: win10 and win7 are 64-bit, win32 is a 32-bit Windows 7.
class WindowsVersionInPrefix : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* kind = std::getenv("PRAVEX_PREFIX_KIND");
    if (!kind || !*kind) GTEST_SKIP() << "PRAVEX_PREFIX_KIND is not set: the prefix's release is unknown";
    kind_ = kind;
  }

  std::string release_name() const { return kind_ == "win10" ? "Windows 10" : "Windows 7"; }
  std::string architecture() const { return kind_ == "win32" ? " x86" : " x64"; }

  std::string kind_;
};

// The build as the prefix's registry states it, read from the native view.
std::string registry_current_build() {
  UniqueHkey key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0,
                    KEY_QUERY_VALUE | KEY_WOW64_64KEY, key.put()) != ERROR_SUCCESS) {
    return "";
  }
  char build[64] = {};
  DWORD size = sizeof(build) - 1;
  if (RegQueryValueExA(key.get(), "CurrentBuild", nullptr, nullptr, reinterpret_cast<BYTE*>(build), &size) !=
      ERROR_SUCCESS) {
    return "";
  }
  return build;
}

TEST_F(WindowsVersionInPrefix, NamesTheRelease) {
  EXPECT_EQ(windows_version_text(false, false, false, false), release_name());
}

TEST_F(WindowsVersionInPrefix, NamesTheArchitectureOfWindows) {
  EXPECT_EQ(windows_version_text(false, true, false, false), release_name() + architecture());
}

TEST_F(WindowsVersionInPrefix, GivesTheTrueBuildNumber) {
  const std::string build = registry_current_build();
  ASSERT_FALSE(build.empty());
  if (kind_ != "win10") {
    EXPECT_EQ(build, "7601");
  }
  EXPECT_EQ(windows_version_text(false, false, false, true), release_name() + " (Build:" + build + ")");
}

// Wine's Windows 7 prefixes report the first service pack.
TEST_F(WindowsVersionInPrefix, EveryOptionOnWindows7) {
  if (kind_ == "win10") GTEST_SKIP() << "Windows 10 has no service pack";
  EXPECT_EQ(windows_version_text(true, true, true, true),
            "Windows 7 " + architecture() + " (Service Pack 1,Build:7601)");
}

// A key of the test's own under HKCU, removed again at the end.
class RegistryText : public ::testing::Test {
 protected:
  static constexpr char kKey[] = "Software\\PravexVersionNamingTest";

  void SetUp() override {
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key_.put(), nullptr),
        ERROR_SUCCESS);
    ASSERT_TRUE(SetEnvironmentVariableA("PRAVEX_TEST_FOLDER", "版本"));
  }

  void TearDown() override {
    key_.reset();
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    SetEnvironmentVariableA("PRAVEX_TEST_FOLDER", nullptr);
  }

  void set_value(const char* name, DWORD type, const std::string& bytes) {
    ASSERT_EQ(RegSetValueExA(key_.get(), name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }

  UniqueHkey key_;
};

TEST_F(RegistryText, ReadsTextValuesOnly) {
  using namespace std::string_literals;
  set_value("Plain", REG_SZ, "Service Pack 3"s + '\0');
  set_value("Unterminated", REG_SZ, "7601");
  set_value("Expanded", REG_EXPAND_SZ, "C:\\%PRAVEX_TEST_FOLDER%\\补丁"s + '\0');
  set_value("Number", REG_DWORD, "\x01\x00\x00\x00"s);
  set_value("Several", REG_MULTI_SZ, "a\0b\0\0"s);
  set_value("Empty", REG_SZ, ""s);
  const std::pair<const char*, std::string> cases[] = {
      {"Plain", "Service Pack 3"},
      {"Unterminated", "7601"},
      {"Expanded", "C:\\版本\\补丁"},
      {"Number", ""},
      {"Several", ""},
      {"Empty", ""},
      {"Missing", ""},
  };
  for (const auto& [name, text] : cases)
    EXPECT_EQ(read_registry_text(HKEY_CURRENT_USER, kKey, name), text) << name;
  EXPECT_EQ(read_registry_text(HKEY_CURRENT_USER, "Software\\PravexNoSuchKey", "Plain"), "");
}

}  // namespace
}  // namespace pravex
