/*
 * Runs apply_layers against the live registry. Each test starts and ends with the test paths
 * deleted from every view of both Layers keys, calls apply_layers, then reads the values back
 * through the test-support helpers. Snapshot records the DEP entry in both the 64-bit and 32-bit
 * views as well as the user entry, so a value written to the wrong view shows up. Tests cover
 * byte-exact names and data, tokens written by other tools, the desktop user's hive, the all-users
 * scope, refused writes, repeated calls and blank paths.
 */
#include "tasks/layer_writer_win32.h"

#include <gtest/gtest.h>
#include <windows.h>
// clang-format off
#include <sddl.h>
// clang-format on

#include <algorithm>

#include "registry/registry_test_support_win32.h"
#include "registry/registry_views_win32.h"

namespace pravex {
namespace {

using namespace testing_support;

// A path with blanks, a full-width space and GBK characters, used byte for byte as the value name.
const std::string kPath = "C:\\Program Files\\Pravex 测试\xA1\xA1目录\\演示 程序.exe";

// Each field is nullopt when that value is absent; Snapshot{} therefore means nothing is stored
// anywhere.
struct Snapshot {
  std::optional<StoredValue> dep_64, dep_32, user;
  bool operator==(const Snapshot& other) const {
    return dep_64 == other.dep_64 && dep_32 == other.dep_32 && user == other.user;
  }
};

class LayerWriterTest : public testing::Test {
 protected:
  // Cleaning both before and after keeps values left by an earlier failed run out of this one.
  void SetUp() override { remove_entries(); }
  void TearDown() override { remove_entries(); }

  void remove_entries() {
    for (const std::string& path : {kPath, std::string("C:\\Tools\\demo.exe")}) {
      delete_value_in_every_view(HKEY_LOCAL_MACHINE, kMachineLayersKey, path);
      delete_value_in_every_view(HKEY_CURRENT_USER, kUserLayersKey, path);
    }
  }

  // view is passed through as a REGSAM flag, so the caller picks which registry view is read.
  static std::optional<StoredValue> dep_entry(const std::string& path, REGSAM view) {
    return read_value(HKEY_LOCAL_MACHINE, kMachineLayersKey, path, view);
  }
  // Passes 0 for the view, so no view flag is added.
  static std::optional<StoredValue> user_entry(const std::string& path) {
    return read_value(HKEY_CURRENT_USER, kUserLayersKey, path, 0);
  }
  // The DEP entry as seen through the program's own view and through the other one.
  static REGSAM dep_view() { return is_windows_64() ? kView64 : 0; }
  static Snapshot snapshot(const std::string& path) {
    return {dep_entry(path, kView64), dep_entry(path, kView32), user_entry(path)};
  }
};

struct LayerCase {
  bool admin, no_scaling;
  int compat_index;
  const char* stored;  // nullptr: no user entry
};

// The cases run one after another without cleanup, so each call overwrites or deletes the value
// left by the previous case. DEP is never chosen, so neither DEP view may ever hold a value.
TEST_F(LayerWriterTest, UserEntryHoldsTheLayerStringByteForByte) {
  const LayerCase cases[] = {
      {true, true, 1, "RUNASADMIN HIGHDPIAWARE WIN95"},
      {true, false, 0, "RUNASADMIN "},
      {false, true, 8, "HIGHDPIAWARE WIN8RTM"},
      {false, true, 0, "HIGHDPIAWARE "},
      {true, true, 0, "RUNASADMIN HIGHDPIAWARE "},
      {false, false, 7, "WIN7RTM"},
      {false, false, 4, "WINXPSP2"},
      {true, false, 9, "RUNASADMIN "},
      {false, false, 0, nullptr},
      {false, false, 9, nullptr},
  };
  for (const auto& c : cases) {
    const LayerFailures failures = apply_layers(kPath, false, c.admin, c.no_scaling, c.compat_index);
    EXPECT_FALSE(failures.any()) << c.compat_index;
    if (c.stored) {
      EXPECT_EQ(user_entry(kPath), stored_text(c.stored));
    } else {
      EXPECT_EQ(user_entry(kPath), std::nullopt) << c.admin << c.no_scaling << c.compat_index;
    }
    EXPECT_EQ(dep_entry(kPath, kView64), std::nullopt);
    EXPECT_EQ(dep_entry(kPath, kView32), std::nullopt);
  }
}

// A 32-bit tool on 64-bit Windows must reach the 64-bit view: a DEP entry under Wow6432Node has no
// effect on 64-bit programs.
TEST_F(LayerWriterTest, DepEntryLandsInTheViewOfTheWindowsItRunsOn) {
  // Only DEP is chosen, so the user entry must stay absent.
  const LayerFailures failures = apply_layers(kPath, true, false, false, 0);
  EXPECT_FALSE(failures.any());
  EXPECT_EQ(dep_entry(kPath, dep_view()), stored_text("DisableNXShowUI"));
  if (is_windows_64()) {
    EXPECT_EQ(dep_entry(kPath, kView32), std::nullopt);
    EXPECT_EQ(
        read_value(HKEY_LOCAL_MACHINE,
                   "SOFTWARE\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers",
                   kPath, kView64),
        std::nullopt);
  }
  EXPECT_EQ(user_entry(kPath), std::nullopt);
}

TEST_F(LayerWriterTest, ValueNameIsThePathByteForByte) {
  // With DEP, admin and index 7, the names are found by enumerating the keys rather than by
  // lookup, so a match proves the stored name equals kPath byte for byte.
  ASSERT_FALSE(apply_layers(kPath, true, true, false, 7).any());
  const auto dep_names = value_names(HKEY_LOCAL_MACHINE, kMachineLayersKey, dep_view());
  const auto user_names = value_names(HKEY_CURRENT_USER, kUserLayersKey, 0);
  EXPECT_NE(std::find(dep_names.begin(), dep_names.end(), kPath), dep_names.end());
  EXPECT_NE(std::find(user_names.begin(), user_names.end(), kPath), user_names.end());
  EXPECT_EQ(user_entry(kPath), stored_text("RUNASADMIN WIN7RTM"));
}

// The second call chooses nothing; Snapshot{} also checks that no copy is left in the 32-bit view.
TEST_F(LayerWriterTest, NothingChosenDeletesBothEntries) {
  ASSERT_FALSE(apply_layers(kPath, true, true, true, 3).any());
  ASSERT_NE(dep_entry(kPath, dep_view()), std::nullopt);
  ASSERT_NE(user_entry(kPath), std::nullopt);
  EXPECT_FALSE(apply_layers(kPath, false, false, false, 0).any());
  EXPECT_EQ(snapshot(kPath), Snapshot{});
}

// The first call stores "RUNASADMIN " in the user entry; DEP alone must then delete it.
TEST_F(LayerWriterTest, OnlyDepDeletesTheUserEntry) {
  ASSERT_FALSE(apply_layers(kPath, false, true, false, 0).any());
  EXPECT_FALSE(apply_layers(kPath, true, false, false, 0).any());
  EXPECT_EQ(dep_entry(kPath, dep_view()), stored_text("DisableNXShowUI"));
  EXPECT_EQ(user_entry(kPath), std::nullopt);
}

TEST_F(LayerWriterTest, PathWithNothingStoredIsNoFailure) {
  const Snapshot before = snapshot(kPath);
  ASSERT_EQ(before, Snapshot{});
  EXPECT_FALSE(apply_layers(kPath, false, false, false, 0).any());
  EXPECT_EQ(snapshot(kPath), before);
}

// Windows' own Compatibility tab writes the same values: its tokens stay, only ours change.
TEST_F(LayerWriterTest, UserEntryOfAnotherToolKeepsItsTokens) {
  // WIN98 is one of the tool's tokens, so admin with index 0 replaces it while DISABLETHEMES
  // stays.
  ASSERT_TRUE(write_registry_value(3, kUserLayersKey, kPath, "~ WIN98 DISABLETHEMES"));
  EXPECT_FALSE(apply_layers(kPath, false, true, false, 0).any());
  EXPECT_EQ(user_entry(kPath), stored_text("~ RUNASADMIN DISABLETHEMES"));
  EXPECT_FALSE(apply_layers(kPath, false, false, false, 0).any());
  EXPECT_EQ(user_entry(kPath), stored_text("~ DISABLETHEMES"));
}

TEST_F(LayerWriterTest, DepEntryOfAnotherToolKeepsItsTokens) {
  // With the default scope, RUNASADMIN and WIN7RTM in the machine value belong to no entry the
  // tool rewrites, so only DisableNXShowUI comes and goes.
  ASSERT_TRUE(write_registry_value(4, kMachineLayersKey, kPath, "~ RUNASADMIN WIN7RTM"));
  EXPECT_FALSE(apply_layers(kPath, false, false, false, 0).any());
  EXPECT_EQ(dep_entry(kPath, dep_view()), stored_text("~ RUNASADMIN WIN7RTM"));
  EXPECT_FALSE(apply_layers(kPath, true, false, false, 0).any());
  EXPECT_EQ(dep_entry(kPath, dep_view()), stored_text("~ DisableNXShowUI RUNASADMIN WIN7RTM"));
  EXPECT_FALSE(apply_layers(kPath, false, false, false, 0).any());
  EXPECT_EQ(dep_entry(kPath, dep_view()), stored_text("~ RUNASADMIN WIN7RTM"));
}

TEST_F(LayerWriterTest, ValueOfOurTokensOnlyGoesWhenNothingIsChosen) {
  // Lower-case spellings still count as the tool's tokens; each value is left with only "~" and so
  // is deleted.
  ASSERT_TRUE(write_registry_value(4, kMachineLayersKey, kPath, "~ disablenxshowui"));
  ASSERT_TRUE(write_registry_value(3, kUserLayersKey, kPath, "~ runasadmin Win7Rtm"));
  EXPECT_FALSE(apply_layers(kPath, false, false, false, 0).any());
  EXPECT_EQ(snapshot(kPath), Snapshot{});
}

// Returns the process user's SID as text, or an empty string if any step fails. LocalFree releases
// the string that ConvertSidToStringSidA allocated.
std::string own_sid() {
  UniqueHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
  alignas(8) BYTE buffer[256] = {};
  DWORD size = 0;
  if (!::GetTokenInformation(token.get(), TokenUser, buffer, sizeof buffer, &size)) return {};
  char* text = nullptr;
  if (!::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) return {};
  const std::string sid = text;
  ::LocalFree(text);
  return sid;
}

// The entry of another desktop user goes below HKEY_USERS\<SID>. Wine has one user, whose hive that
// path also reaches, so the value shows in HKEY_CURRENT_USER.
TEST_F(LayerWriterTest, UserEntryOfTheDesktopUserGoesBelowTheirSid) {
  const std::string sid = own_sid();
  ASSERT_FALSE(sid.empty());
  // The foreign 16BITCOLOR is written below HKEY_USERS through root 5 and must survive both calls.
  ASSERT_TRUE(write_registry_value(5, sid + "\\" + kUserLayersKey, kPath, "~ 16BITCOLOR"));
  EXPECT_FALSE(apply_layers(kPath, false, true, false, 7, UserHive{false, sid}).any());
  EXPECT_EQ(user_entry(kPath), stored_text("~ RUNASADMIN WIN7RTM 16BITCOLOR"));
  EXPECT_FALSE(apply_layers(kPath, false, false, false, 0, UserHive{false, sid}).any());
  EXPECT_EQ(user_entry(kPath), stored_text("~ 16BITCOLOR"));
}

// For all users the user tokens join DisableNXShowUI in the machine-wide entry, in the view the DEP
// entry uses, and leave the per-user entry; back in the per-user scope they leave the machine-wide one.
TEST_F(LayerWriterTest, AllUsersScopeMovesTheUserTokensMachineWide) {
  // The per-user value starts with the tool's HIGHDPIAWARE and foreign 640X480.
  ASSERT_TRUE(write_registry_value(3, kUserLayersKey, kPath, "~ HIGHDPIAWARE 640X480"));
  EXPECT_FALSE(apply_layers(kPath, true, true, false, 7, UserTokenScope::AllUsers).any());
  EXPECT_EQ(dep_entry(kPath, dep_view()), stored_text("DisableNXShowUI RUNASADMIN WIN7RTM"));
  EXPECT_EQ(user_entry(kPath), stored_text("~ 640X480"));
  // PerUserOnly takes RUNASADMIN and WIN7RTM out of the machine value and puts HIGHDPIAWARE back
  // into the per-user one, ahead of 640X480.
  EXPECT_FALSE(apply_layers(kPath, true, false, true, 0, UserTokenScope::PerUserOnly).any());
  EXPECT_EQ(dep_entry(kPath, dep_view()), stored_text("DisableNXShowUI"));
  EXPECT_EQ(user_entry(kPath), stored_text("~ HIGHDPIAWARE 640X480"));
  // Nothing chosen for all users deletes the machine value, which is left empty, and takes
  // HIGHDPIAWARE out of the per-user value.
  EXPECT_FALSE(apply_layers(kPath, false, false, false, 0, UserTokenScope::AllUsers).any());
  EXPECT_EQ(dep_entry(kPath, dep_view()), std::nullopt);
  EXPECT_EQ(user_entry(kPath), stored_text("~ 640X480"));
}

// Opens the key with WRITE_DAC only, replaces its DACL with the one the SDDL text describes, and
// returns the Win32 status of the first step that failed.
LONG set_key_security(HKEY root, const std::string& key, const char* sddl) {
  HKEY opened = nullptr;
  LONG status = ::RegOpenKeyExA(root, key.c_str(), 0, WRITE_DAC, &opened);
  if (status != ERROR_SUCCESS) return status;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
    status = ::RegSetKeySecurity(opened, DACL_SECURITY_INFORMATION, descriptor);
    ::LocalFree(descriptor);
  } else {
    status = static_cast<LONG>(::GetLastError());
  }
  ::RegCloseKey(opened);
  return status;
}

// A key whose security refuses this process every change: the write fails for want of rights, and
// the failure says so.
TEST_F(LayerWriterTest, RefusedWriteIsReportedAsAccessDenied) {
  // UserHive{false, hive} sends the user entry below HKEY_USERS\PravexDeniedTest.
  const std::string hive = "PravexDeniedTest";
  const std::string key = hive + "\\" + kUserLayersKey;
  // Its result is ignored: the key may not exist yet, and if an earlier run left it locked, this
  // call opens it again.
  set_key_security(HKEY_USERS, key, "D:P(A;;KA;;;WD)");
  ASSERT_TRUE(write_registry_value(5, key, kPath, "WIN98"));
  // Everyone may read; nobody may change a value.
  ASSERT_EQ(set_key_security(HKEY_USERS, key, "D:P(A;;KR;;;WD)"), ERROR_SUCCESS);
  const LayerFailures failures = apply_layers(kPath, false, true, false, 0, UserHive{false, hive});
  EXPECT_EQ(failures.user_entry, EntryFailure::NotStored);
  EXPECT_TRUE(failures.access_denied);
  // A call on the normal keys reports no refusal, so each call reports only its own.
  EXPECT_FALSE(apply_layers(kPath, false, false, false, 0).access_denied);
  // The owner may always set the key's security again, so the key can go.
  set_key_security(HKEY_USERS, key, "D:P(A;;KA;;;WD)");
  ::RegDeleteTreeA(HKEY_USERS, hive.c_str());
}

struct Arguments {
  bool dep, admin, no_scaling;
  int compat_index;
};

// Each combination is applied twice. The second call must report no failure and leave both the
// snapshot and the list of value names unchanged, so no extra value appears; the first call's
// result is not checked.
TEST_F(LayerWriterTest, SecondCallWithTheSameArgumentsLeavesTheSameRegistry) {
  const Arguments cases[] = {
      {true, true, true, 8}, {true, false, false, 0}, {false, true, false, 5}, {false, false, false, 0}};
  for (const auto& c : cases) {
    apply_layers(kPath, c.dep, c.admin, c.no_scaling, c.compat_index);
    const Snapshot once = snapshot(kPath);
    const std::vector<std::string> names_once = value_names(HKEY_CURRENT_USER, kUserLayersKey, 0);
    EXPECT_FALSE(apply_layers(kPath, c.dep, c.admin, c.no_scaling, c.compat_index).any());
    EXPECT_EQ(snapshot(kPath), once) << c.compat_index;
    EXPECT_EQ(value_names(HKEY_CURRENT_USER, kUserLayersKey, 0), names_once);
  }
}

TEST_F(LayerWriterTest, EmptyPathIsRefusedAndTheUnnamedValueStaysUntouched) {
  // None of these paths may touch the key's unnamed value in any view.
  for (const std::string& path : {std::string(), std::string(" "), std::string("\xA1\xA1")}) {
    const Snapshot before = snapshot(path);
    const LayerFailures failures = apply_layers(path, true, true, false, 0);
    EXPECT_EQ(failures.dep_entry, EntryFailure::NotStored);
    EXPECT_EQ(failures.user_entry, EntryFailure::NotStored);
    EXPECT_EQ(snapshot(path), before);
  }
  // Choosing nothing plans deletes, so a refused empty path reports NotRemoved instead of
  // NotStored.
  EXPECT_EQ(apply_layers("", false, false, false, 0).dep_entry, EntryFailure::NotRemoved);
}

}  // namespace
}  // namespace pravex
