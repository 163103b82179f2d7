/*
 * Tests that values written, read and deleted through a root number reach the expected registry
 * view. On 64-bit Windows, machine-wide values must go to the 64-bit view and never to the 32-bit
 * one, whatever the bitness of the test process. Each test writes under a test key in
 * HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE and reads back with helpers that take an explicit view
 * flag. TearDown removes the test keys from every view, so no value carries over from one test to
 * the next.
 */
#include "registry/registry_views_win32.h"

#include <gtest/gtest.h>

#include "registry/registry_test_support_win32.h"

namespace pravex {
namespace {

using namespace testing_support;

// Root numbers as the functions under test take them; RootNumbers maps 3 to HKEY_CURRENT_USER and
// 4 to HKEY_LOCAL_MACHINE.
constexpr int kCurrentUser = 3;
constexpr int kLocalMachine = 4;
// These keys end in a backslash as they are passed to the functions under test; TearDown names the
// same keys without it.
const std::string kMachineTestKey = "SOFTWARE\\PravexTest\\Views\\";
const std::string kUserTestKey = "Software\\PravexTest\\Views\\";

// Pointer size tells the process bitness; together with is_windows_64 it gives the WOW64
// expectation checked below.
constexpr bool kProcessIs64Bit = sizeof(void*) == 8;

class RegistryViewsTest : public testing::Test {
 protected:
  // Each child key is deleted before its parent, in both roots.
  void TearDown() override {
    delete_key_in_every_view(HKEY_LOCAL_MACHINE, "SOFTWARE\\PravexTest\\Views");
    delete_key_in_every_view(HKEY_LOCAL_MACHINE, "SOFTWARE\\PravexTest");
    delete_key_in_every_view(HKEY_CURRENT_USER, "Software\\PravexTest\\Views");
    delete_key_in_every_view(HKEY_CURRENT_USER, "Software\\PravexTest");
  }
  // The view a machine-wide value must be found in: the 64-bit one on 64-bit Windows.
  static REGSAM expected_view() { return is_windows_64() ? kView64 : 0; }
};

TEST_F(RegistryViewsTest, WindowsAndProcessAreTold) {
  const std::string kind = prefix_kind();
  // An empty kind gives no check; "win32" is the only kind expected on 32-bit Windows.
  if (!kind.empty()) {
    EXPECT_EQ(is_windows_64(), kind != "win32") << kind;
  }
  // WOW64 holds exactly for a 32-bit process on 64-bit Windows, e.g. process 32-bit and Windows
  // 64-bit gives true.
  EXPECT_EQ(is_wow64(), is_windows_64() && !kProcessIs64Bit);
  const RegistryAccess access = current_registry_access();
  // The 64-bit view follows the Windows bitness, not the process bitness.
  EXPECT_EQ(access.view_64, is_windows_64());
}

TEST_F(RegistryViewsTest, FileSystemRedirectionCanBeSwitchedOffUnderWow64Only) {
  if (kProcessIs64Bit) GTEST_SKIP() << "a 64-bit process has no redirection to switch";
  void* saved = nullptr;
  // In a 32-bit process the switch succeeds only under WOW64; when it does, it is undone with the
  // saved value so later code sees redirection again.
  const bool disabled = disable_fs_redirection(&saved);
  EXPECT_EQ(disabled, is_wow64());
  if (disabled) {
    EXPECT_TRUE(revert_fs_redirection(saved));
  }
}

TEST_F(RegistryViewsTest, RootNumbers) {
  const struct {
    int root;
    HKEY key;
  } cases[] = {{0, nullptr},
               {1, HKEY_CLASSES_ROOT},
               {2, HKEY_CURRENT_CONFIG},
               {3, HKEY_CURRENT_USER},
               {4, HKEY_LOCAL_MACHINE},
               {5, HKEY_USERS},
               {6, nullptr},
               {-4, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(root_key(c.root), c.key) << c.root;
  // Roots outside 1 to 5 make writing, record writing and deleting all fail.
  for (int root : {0, 6}) {
    EXPECT_FALSE(write_registry_value(root, kUserTestKey, "x", "y"));
    EXPECT_FALSE(write_record_value(root, kUserTestKey, "x", "y"));
    EXPECT_FALSE(delete_registry_value(root, kUserTestKey, "x"));
  }
}

TEST_F(RegistryViewsTest, MachineWideTextLandsInThe64BitViewOn64BitWindows) {
  ASSERT_TRUE(write_registry_value(kLocalMachine, kMachineTestKey, "C:\\a b\\c.exe", "DisableNXShowUI"));
  // Worked size for the check below: "DisableNXShowUI" has 15 characters, plus the terminator
  // makes 16, at 2 bytes each gives 32.
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineTestKey, "C:\\a b\\c.exe", expected_view()),
            stored_text("DisableNXShowUI"));
  // The terminating zero is stored and counted.
  EXPECT_EQ(stored_utf16_size(HKEY_LOCAL_MACHINE, kMachineTestKey, "C:\\a b\\c.exe", expected_view()),
            std::optional<DWORD>(sizeof("DisableNXShowUI") * 2));
  // On 32-bit Windows there is only one view, so the 32-bit view is checked only on 64-bit
  // Windows.
  if (is_windows_64()) {
    EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineTestKey, "C:\\a b\\c.exe", kView32), std::nullopt);
  }
}

TEST_F(RegistryViewsTest, DeleteFindsWhatTheWriteStored) {
  ASSERT_TRUE(write_registry_value(kLocalMachine, kMachineTestKey, "v", "text"));
  EXPECT_TRUE(delete_registry_value(kLocalMachine, kMachineTestKey, "v"));
  // Both views are checked, so a delete that reached only one view would fail the test.
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineTestKey, "v", kView64), std::nullopt);
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineTestKey, "v", kView32), std::nullopt);
}

TEST_F(RegistryViewsTest, DeletingWhatIsNotThereFails) {
  ASSERT_TRUE(write_registry_value(kCurrentUser, kUserTestKey, "present", ""));
  EXPECT_FALSE(delete_registry_value(kCurrentUser, kUserTestKey, "absent"));
  // The status is the same whether only the value or the whole key is missing.
  EXPECT_EQ(delete_registry_value_status(kCurrentUser, kUserTestKey, "absent"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(delete_registry_value_status(kCurrentUser, "Software\\PravexTest\\Missing\\", "x"),
            ERROR_FILE_NOT_FOUND);
  // The failed deletes left the present value, an empty text, untouched.
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, kUserTestKey, "present", 0), stored_text(""));
}

TEST_F(RegistryViewsTest, RecordIsStoredInTheSameViewAndCanBeDeleted) {
  const std::string moment = "2024-05-01,12:30:05";
  ASSERT_TRUE(write_record_value(kLocalMachine, kMachineTestKey, "PravexDemoApp", moment));
  // Wine adds a terminating zero of its own to a REG_SZ set without one, so only the text is compared.
  const auto stored = read_value(HKEY_LOCAL_MACHINE, kMachineTestKey, "PravexDemoApp", expected_view());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, static_cast<DWORD>(REG_SZ));
  // c_str stops at the first zero byte, so a terminator stored with the text does not change the
  // comparison.
  EXPECT_EQ(std::string(stored->bytes.c_str()), moment);
  if (is_windows_64()) {
    EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineTestKey, "PravexDemoApp", kView32), std::nullopt);
  }
  EXPECT_TRUE(delete_registry_value(kLocalMachine, kMachineTestKey, "PravexDemoApp"));
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineTestKey, "PravexDemoApp", expected_view()), std::nullopt);
}

TEST_F(RegistryViewsTest, RewritingReplacesTheText) {
  // The second text, 11 characters, is shorter than the first, 21, so any bytes left over from the
  // first would show up in the read.
  ASSERT_TRUE(write_registry_value(kCurrentUser, kUserTestKey, "v", "~ WIN98 DISABLETHEMES"));
  ASSERT_TRUE(write_registry_value(kCurrentUser, kUserTestKey, "v", "RUNASADMIN "));
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, kUserTestKey, "v", 0), stored_text("RUNASADMIN "));
}

}  // namespace
}  // namespace pravex
