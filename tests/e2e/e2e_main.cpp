#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

namespace {

// Every run starts, and leaves, the prefix without a settings file, so boxes start unticked.
class CleanSettings : public testing::Environment {
 public:
  void SetUp() override { pravex::e2e::remove_settings_file(); }
  void TearDown() override { pravex::e2e::remove_settings_file(); }
};

// Wine starts its desktop, with the tray, as a child of the first program that asks for it. Were
// that a Pravex.exe, it would sit in that test's job and end with it, and the tray would not come
// back for the tests after. So this process asks first and keeps the desktop for the whole run.
class DesktopOfThisRun : public testing::Environment {
 public:
  void SetUp() override {
    GetDesktopWindow();
    pravex::e2e::wait_until([] { return FindWindowA("Shell_TrayWnd", nullptr) != nullptr; }, 30000);
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new DesktopOfThisRun);  // gtest takes ownership
  testing::AddGlobalTestEnvironment(new CleanSettings);
  return RUN_ALL_TESTS();
}
