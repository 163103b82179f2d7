/*
 * Tests the settings place against real files in a fresh folder under the temporary path. A file
 * opened by open_checked is renamed or deleted through its handle, and a file put at its old name
 * afterwards is left alone. Folders, wildcards and links are refused, and leads_elsewhere is
 * checked on pairs of attributes and tags.
 */
#include "settings/settings_place_win32.h"

#include <gtest/gtest.h>

#include <string>

namespace pravex {
namespace {

std::string bytes_of(const std::string& path) {
  UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  if (!file) return "<none>";
  std::string bytes(256, '\0');
  DWORD got = 0;
  ::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  bytes.resize(got);
  return bytes;
}

// CREATE_ALWAYS overwrites an existing file, so a test can put new content at a name that a rename
// or a move has freed.
bool put(const std::string& path, const std::string& bytes) {
  UniqueFile file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  return file && ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

class SettingsPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ASSERT_NE(::GetTempPathA(sizeof temp, temp), 0u);
    // The process id keeps this folder apart from the folder of another run, and the trailing
    // backslash lets names be appended directly.
    folder_ = std::string(temp) + "pravex-place-" + std::to_string(::GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(::CreateDirectoryA(folder_.c_str(), nullptr));
  }
  void TearDown() override {
    // Only the names the tests create are deleted; RemoveDirectoryA fails and leaves the folder if
    // anything else is still in it.
    for (const char* name : {"配置.ini", "配置.ini.unreadable-1", "moved", "moved again"})
      ::DeleteFileA((folder_ + name).c_str());
    ::RemoveDirectoryA(folder_.c_str());
  }
  std::string folder_;
};

TEST_F(SettingsPlaceTest, TheCheckedFileIsRenamedAndDeletedThroughItsHandle) {
  const std::string name = folder_ + "配置.ini";
  // FILE_SHARE_DELETE lets the file be renamed or moved by name while the checked handle is open.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  ASSERT_TRUE(put(name, "checked"));
  {
    // DELETE access is what rename_by_handle and delete_by_handle need. The block closes the
    // handle before the names are read.
    const UniqueFile checked = open_checked(name, DELETE, share, OPEN_EXISTING, 0);
    ASSERT_TRUE(checked);
    EXPECT_TRUE(rename_by_handle(checked.get(), folder_ + "配置.ini.unreadable-1", false));
  }
  EXPECT_EQ(bytes_of(folder_ + "配置.ini.unreadable-1"), "checked");
  EXPECT_EQ(bytes_of(name), "<none>");
  ASSERT_TRUE(put(name, "second"));
  {
    const UniqueFile checked = open_checked(name, DELETE, share, OPEN_EXISTING, 0);
    ASSERT_TRUE(checked);
    // replace_existing is false and the first rename already left a file at that name, so this
    // rename fails.
    EXPECT_FALSE(rename_by_handle(checked.get(), folder_ + "配置.ini.unreadable-1", false))
        << "never over a file";
    // The file is only marked for deletion here; it goes when the handle closes at the end of the
    // block.
    EXPECT_TRUE(delete_by_handle(checked.get()));
  }
  EXPECT_EQ(bytes_of(name), "<none>");
  EXPECT_EQ(bytes_of(folder_ + "配置.ini.unreadable-1"), "checked");
}

// The file a checked handle stands for is the one renamed or deleted, whatever bears its name by
// then: a file put at that name after the check is left alone. Wine 8 renames and deletes by the
// name the handle was opened under, so this holds only on Windows.
TEST_F(SettingsPlaceTest, AFilePutAtTheNameAfterTheCheckIsLeftAlone) {
  // ntdll exports wine_get_version only under Wine, so finding it marks a Wine run.
  if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version"))
    GTEST_SKIP() << "Wine renames by the name a handle was opened under";
  const std::string name = folder_ + "配置.ini";
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  ASSERT_TRUE(put(name, "checked"));
  {
    const UniqueFile checked = open_checked(name, DELETE, share, OPEN_EXISTING, 0);
    ASSERT_TRUE(checked);
    // The checked file now bears "moved". The rename below must act on it, not on the new file put
    // at the old name.
    ASSERT_TRUE(::MoveFileExA(name.c_str(), (folder_ + "moved").c_str(), 0));
    ASSERT_TRUE(put(name, "put there later"));
    EXPECT_TRUE(rename_by_handle(checked.get(), folder_ + "配置.ini.unreadable-1", false));
  }
  EXPECT_EQ(bytes_of(folder_ + "配置.ini.unreadable-1"), "checked");
  EXPECT_EQ(bytes_of(name), "put there later");
  {
    const UniqueFile checked = open_checked(name, DELETE, share, OPEN_EXISTING, 0);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(::MoveFileExA(name.c_str(), (folder_ + "moved again").c_str(), 0));
    ASSERT_TRUE(put(name, "third"));
    EXPECT_TRUE(delete_by_handle(checked.get()));
  }
  EXPECT_EQ(bytes_of(folder_ + "moved again"), "<none>");
  EXPECT_EQ(bytes_of(name), "third");
}

// Nothing is opened through a folder that leads elsewhere, nor a folder in place of a file.
TEST_F(SettingsPlaceTest, LinksAndFoldersAreNotOpenedAsTheFile) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // Without its trailing backslash the temporary folder's path names a folder, which open_checked
  // refuses.
  EXPECT_FALSE(open_checked(folder_.substr(0, folder_.size() - 1), GENERIC_READ, share, OPEN_EXISTING, 0));
  EXPECT_FALSE(open_checked("C:\\pravex-link", GENERIC_READ, share, OPEN_EXISTING, 0));
  // hold_folder_of counts a missing folder as safe, so this expectation needs something that leads
  // elsewhere at that name on the test machine.
  EXPECT_FALSE(hold_folder_of("C:\\pravex-link\\配置.ini").safe);
  // The wildcard is refused before any folder is looked at.
  EXPECT_FALSE(hold_folder_of(folder_ + "*\\配置.ini").safe);
  EXPECT_TRUE(hold_folder_of(folder_ + "配置.ini").safe);
}

TEST(LeadsElsewhere, JunctionsLinksAndUnknownReparsePointsDoButCloudFilesDoNot) {
  // Without the reparse-point attribute the tag is not looked at.
  EXPECT_FALSE(leads_elsewhere(FILE_ATTRIBUTE_DIRECTORY, 0));
  EXPECT_TRUE(
      leads_elsewhere(FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, 0xA0000003));  // junction
  EXPECT_TRUE(leads_elsewhere(FILE_ATTRIBUTE_REPARSE_POINT, 0xA000000C));                     // symbolic link
  // A reparse point with a zero tag counts as leading elsewhere.
  EXPECT_TRUE(leads_elsewhere(FILE_ATTRIBUTE_REPARSE_POINT, 0));            // of no known kind
  EXPECT_FALSE(leads_elsewhere(FILE_ATTRIBUTE_REPARSE_POINT, 0x9000001A));  // a cloud file's placeholder
}

}  // namespace
}  // namespace pravex
