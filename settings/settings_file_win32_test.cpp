#include "settings/settings_file_win32.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstdint>

#include "base/win32_handles.h"
#include "settings/settings_cipher.h"

namespace pravex {
namespace {

// Raw bytes of a file, read past the product's own reader; empty when it cannot be opened.
std::string bytes_on_disk(const std::string& path) {
  UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::string();
  // One ReadFile of at most 4096 bytes is enough for the small files compared here; the oversized
  // file is measured with size_on_disk instead.
  std::string bytes(4096, '\0');
  DWORD got = 0;
  ::ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
  bytes.resize(got);
  return bytes;
}

bool put_bytes_on_disk(const std::string& path, const std::string& bytes) {
  UniqueFile file(
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

void remove_path(const std::string& path) {
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // DeleteFileA fails on a folder, such as the ".new" folder one test makes, so RemoveDirectoryA
  // follows; the attributes are reset first because a read-only file cannot be deleted.
  if (!::DeleteFileA(path.c_str())) ::RemoveDirectoryA(path.c_str());
}

// Each test gets a folder of its own under the temp folder, with "配置.ini" as the file's name.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ASSERT_NE(::GetTempPathA(sizeof temp, temp), 0u);
    static int serial = 0;
    // The process id and a per-process serial keep the folders of concurrent runs and successive
    // tests apart; CreateDirectoryA fails on an existing folder, so a clash stops the test.
    folder_ = std::string(temp) + "pravex-settings-" + std::to_string(::GetCurrentProcessId()) + "-" +
              std::to_string(++serial);
    ASSERT_TRUE(::CreateDirectoryA(folder_.c_str(), nullptr));
    file_ = folder_ + "\\配置.ini";
  }
  void TearDown() override {
    // Every name the code under test may leave behind is removed, so the folder is empty and
    // RemoveDirectoryA, which removes only an empty folder, can succeed.
    for (const char* n : {"1", "2", "3"}) remove_path(file_ + ".unreadable-" + n);
    remove_path(file_ + ".new");
    remove_path(file_);
    ::RemoveDirectoryA(folder_.c_str());
  }

  std::string read(const std::string& key, const std::string& password = kSettingsPassword) {
    // The default "默认" separates a missing key, which gives it, from an unusable or missing file,
    // which gives the empty text.
    return ini_read(file_, password, "配置", key, "默认");
  }
  bool write(const std::string& key, const std::string& value) {
    return ini_write(file_, kSettingsPassword, "配置", key, value);
  }

  std::string folder_;
  std::string file_;
};

TEST_F(SettingsFileTest, WhatIsWrittenReadsBackAndIsEncipheredOnDisk) {
  ASSERT_TRUE(write("管理", "真"));
  ASSERT_TRUE(write("选项", "3"));
  ASSERT_TRUE(write("管理", "假"));
  EXPECT_EQ(read("管理"), "假");
  EXPECT_EQ(read("选项"), "3");
  EXPECT_EQ(read("数据"), "默认");

  const std::string on_disk = bytes_on_disk(file_);
  // 管理 keeps its first place: the third save rewrote its line rather than appending a new one.
  EXPECT_EQ(decipher_settings(on_disk, kSettingsPassword), "[配置]\r\n管理=假\r\n选项=3\r\n");
  for (const char* plain : {"[配置]", "管理=假", "选项=3"}) EXPECT_EQ(on_disk.find(plain), std::string::npos);
  // A successful save leaves no ".new" behind, because that same file was renamed into place.
  EXPECT_EQ(::GetFileAttributesA((file_ + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsFileTest, AWrongPasswordReadsNothingAndWritesNothing) {
  ASSERT_TRUE(write("数据", "真"));
  const std::string before = bytes_on_disk(file_);
  EXPECT_EQ(read("数据", "O0O0"), "");
  EXPECT_FALSE(ini_write(file_, "O0O0", "配置", "数据", "假"));
  EXPECT_EQ(bytes_on_disk(file_), before);
  EXPECT_EQ(read("数据"), "真");
}

TEST_F(SettingsFileTest, ADamagedFileIsNeitherReadNorOverwritten) {
  ASSERT_TRUE(write("数据", "真"));
  std::string damaged = bytes_on_disk(file_);
  damaged[damaged.size() / 2] ^= 0x20;
  ASSERT_TRUE(put_bytes_on_disk(file_, damaged));
  // The empty text, not the default: a file that fails to decipher counts as unusable.
  EXPECT_EQ(read("数据"), "");
  EXPECT_FALSE(write("管理", "真"));
  EXPECT_EQ(bytes_on_disk(file_), damaged);
}

std::string damaged_settings_file() {
  std::string bytes = encipher_settings("[配置]\r\n数据=真\r\n", kSettingsPassword);
  bytes[bytes.size() / 2] ^= 0x20;
  return bytes;
}

// Another program's file of the same name, a damaged one, and one of another password: each is
// kept whole under a name of its own, and a fresh file that saves and reads takes its place.
TEST_F(SettingsFileTest, AFileThatDoesNotDecipherIsSetAsideWholeAndReplaced) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"foreign", "[Settings]\r\nColour=blue\r\n"},
      {"damaged", damaged_settings_file()},
      {"other password", encipher_settings("[配置]\r\n数据=真\r\n", "other")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(put_bytes_on_disk(file_, c.bytes));
    ::SetFileAttributesA(file_.c_str(), kSettingsAttributesAtRest);
    EXPECT_EQ(set_aside_unreadable_settings_file(file_), "配置.ini.unreadable-1");
    EXPECT_EQ(bytes_on_disk(file_ + ".unreadable-1"), c.bytes);
    // Nothing remains at the old name, so the create below fills the gap.
    EXPECT_EQ(::GetFileAttributesA(file_.c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(create_settings_file_if_missing(file_));
    ::SetFileAttributesA(file_.c_str(), kSettingsAttributesForWrite);
    EXPECT_TRUE(write("管理", "真"));
    EXPECT_EQ(read("管理"), "真");
    remove_path(file_ + ".unreadable-1");
    // Both are removed so that the next case again finds ".unreadable-1" free and no file at the
    // name.
    remove_path(file_);
  }
}

std::uint64_t size_on_disk(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  // The high and low halves of the 64-bit size.
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// A file another program holds is left as it is, and known as held; a file past 1 MB is no
// settings file of ours and is set aside whole, like one that does not decipher.
TEST_F(SettingsFileTest, ALockedFileIsLeftAloneAndAnOversizedOneIsSetAside) {
  ASSERT_TRUE(write("数据", "真"));
  const std::string good = bytes_on_disk(file_);
  EXPECT_FALSE(settings_file_is_locked(file_));
  {
    // Share mode 0 makes the reader's open fail with a sharing violation, which counts as Locked,
    // and a locked file is not set aside.
    UniqueFile held(::CreateFileA(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_TRUE(settings_file_is_locked(file_)) << "held without sharing";
    EXPECT_EQ(set_aside_unreadable_settings_file(file_), "");
  }
  // (A lock on the file's bytes is told apart the same way on Windows; Wine does not enforce such
  // locks on reads, so it is not tried here.)
  EXPECT_EQ(bytes_on_disk(file_), good);
  EXPECT_EQ(::GetFileAttributesA((file_ + ".unreadable-1").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(read("数据"), "真");

  // Padded to exactly (1 << 20) + 1 bytes, one past kLargestSettingsFile: if good were 100 bytes,
  // 1048477 spaces would be added.
  const std::string oversized = good + std::string((1u << 20) + 1 - good.size(), ' ');
  ASSERT_TRUE(put_bytes_on_disk(file_, oversized));
  EXPECT_FALSE(settings_file_is_locked(file_));
  // The read ends as TooLarge, which ini_write refuses like any read that did not finish.
  EXPECT_FALSE(write("管理", "真")) << "a file that was not read is never replaced";
  EXPECT_EQ(size_on_disk(file_), oversized.size());
  EXPECT_EQ(set_aside_unreadable_settings_file(file_), "配置.ini.unreadable-1");
  EXPECT_EQ(size_on_disk(file_ + ".unreadable-1"), oversized.size());
  EXPECT_EQ(::GetFileAttributesA(file_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsFileTest, ASetAsideNameAlreadyTakenIsNeverReplaced) {
  // With the first name taken, the rename, which never replaces, fails with an exists error and
  // the loop moves on to n = 2; "later" is not enciphered, so it does not decipher.
  ASSERT_TRUE(put_bytes_on_disk(file_ + ".unreadable-1", "earlier"));
  ASSERT_TRUE(put_bytes_on_disk(file_, "later"));
  EXPECT_EQ(set_aside_unreadable_settings_file(file_), "配置.ini.unreadable-2");
  EXPECT_EQ(bytes_on_disk(file_ + ".unreadable-1"), "earlier");
  EXPECT_EQ(bytes_on_disk(file_ + ".unreadable-2"), "later");
}

TEST_F(SettingsFileTest, AGoodOrMissingFileStaysWhereItIs) {
  EXPECT_EQ(set_aside_unreadable_settings_file(file_), "");
  ASSERT_TRUE(write("数据", "真"));
  const std::string good = bytes_on_disk(file_);
  EXPECT_EQ(set_aside_unreadable_settings_file(file_), "");
  EXPECT_EQ(bytes_on_disk(file_), good);
  // A zero-byte file deciphers to the empty text and is therefore kept.
  ASSERT_TRUE(put_bytes_on_disk(file_, ""));  // an empty file holds the empty text
  EXPECT_EQ(set_aside_unreadable_settings_file(file_), "");
  EXPECT_EQ(::GetFileAttributesA((file_ + ".unreadable-1").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsFileTest, AMissingFileReadsAsTheEmptyTextEvenWithADefault) {
  // ini_read passes no bytes for a missing file, so even the default gives way to the empty text,
  // and reading creates nothing.
  EXPECT_EQ(read("数据"), "");
  EXPECT_EQ(::GetFileAttributesA(file_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsFileTest, ABlankValueIsRefusedAndCreatesNothing) {
  EXPECT_FALSE(write("数据", ""));
  // Blanks alone count as empty; the file name " " is refused by the trim before any path is
  // resolved.
  EXPECT_FALSE(write("数据", "  "));
  EXPECT_FALSE(ini_write(" ", kSettingsPassword, "配置", "数据", "真"));
  EXPECT_EQ(::GetFileAttributesA(file_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsFileTest, StartUpCreatesTheFileHiddenSystemAndReadOnly) {
  ASSERT_TRUE(create_settings_file_if_missing(file_));
  EXPECT_EQ(::GetFileAttributesA(file_.c_str()), kSettingsAttributesAtRest);
  // 39 is 1 read-only + 2 hidden + 4 system + 32 archive.
  EXPECT_EQ(kSettingsAttributesAtRest, 39u);
  EXPECT_EQ(bytes_on_disk(file_), initial_settings_file());
  EXPECT_EQ(read("数据"), "假");
  EXPECT_EQ(read("选项"), "0");
}

TEST_F(SettingsFileTest, ASaveBetweenTheAttributeStepsSticksAndStartUpKeepsIt) {
  ASSERT_TRUE(create_settings_file_if_missing(file_));
  // The save sits between clearing the attributes and restoring them; with the attributes at rest,
  // ini_write refuses.
  ASSERT_TRUE(set_settings_attributes(file_, kSettingsAttributesForWrite));
  ASSERT_TRUE(write("管理", "真"));
  ASSERT_TRUE(set_settings_attributes(file_, kSettingsAttributesAtRest));
  EXPECT_EQ(::GetFileAttributesA(file_.c_str()), kSettingsAttributesAtRest);

  // The file exists, so this second call leaves the saved content in place.
  ASSERT_TRUE(create_settings_file_if_missing(file_));
  EXPECT_EQ(read("管理"), "真");
  EXPECT_EQ(read("数据"), "假");
}

// A save that cannot put its file in place: the old file stays whole and readable.
class FailedSaveTest : public SettingsFileTest {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    ASSERT_TRUE(write("数据", "真"));
    before_ = bytes_on_disk(file_);
  }
  void expect_old_file_intact() {
    EXPECT_EQ(bytes_on_disk(file_), before_);
    EXPECT_EQ(read("数据"), "真");
  }
  std::string before_;
};

TEST_F(FailedSaveTest, TheNewFileCannotBeWritten) {
  // A folder at ".new" makes creating the new file fail before the old one is touched.
  ASSERT_TRUE(::CreateDirectoryA((file_ + ".new").c_str(), nullptr));
  EXPECT_FALSE(write("数据", "假"));
  expect_old_file_intact();
}

TEST_F(FailedSaveTest, TheOldFileIsHeldOpenWithoutSharing) {
  {
    // Sharing only reading lets the save read the old file but not rename over it; the written
    // ".new" is then deleted, as checked below.
    UniqueFile held(::CreateFileA(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    EXPECT_FALSE(write("数据", "假"));
  }
  expect_old_file_intact();
  EXPECT_EQ(::GetFileAttributesA((file_ + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FailedSaveTest, TheOldFileIsReadOnly) {
  // ini_write checks read-only before writing anything beside the file.
  ASSERT_TRUE(set_settings_attributes(file_, kSettingsAttributesAtRest));
  EXPECT_FALSE(write("数据", "假"));
  expect_old_file_intact();
}

TEST_F(SettingsFileTest, ALeftoverOfACutOffSaveIsReplaced) {
  const std::string leftover = file_ + ".new";
  ASSERT_TRUE(put_bytes_on_disk(leftover, "half"));
  // A read-only, hidden leftover is still removed, since it is set to normal attributes before
  // deletion, and the save goes ahead.
  ASSERT_TRUE(::SetFileAttributesA(leftover.c_str(), kSettingsAttributesAtRest));
  ASSERT_TRUE(write("连网", "真"));
  EXPECT_EQ(read("连网"), "真");
  EXPECT_EQ(::GetFileAttributesA(leftover.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Documents pointed through a link: a junction or a symbolic link on Windows. Wine 8 makes neither,
// but shows a link of the host's file system as a reparse point; the test environment puts one at
// C:\pravex-link, leading to C:\pravex-link-target. Nothing through it is read, created, renamed,
// deleted or given attributes, and the link's target keeps every file as it was.
TEST(SettingsPlace, AFolderThatLeadsElsewhereIsLeftUntouched) {
  const std::string target = "C:\\pravex-link-target\\";
  const std::string file = "C:\\pravex-link\\配置.ini";
  // The folder must be a reparse point, or the test proves nothing.
  ASSERT_NE(::GetFileAttributesA("C:\\pravex-link") & FILE_ATTRIBUTE_REPARSE_POINT, 0u)
      << "the test environment makes C:\\pravex-link a link";
  const std::string foreign = "[Settings]\r\nColour=blue\r\n";
  ASSERT_TRUE(put_bytes_on_disk(target + "配置.ini", foreign));
  ASSERT_TRUE(put_bytes_on_disk(target + "配置.ini.new", "half"));
  // A plain open follows the link to the foreign file.
  ASSERT_EQ(bytes_on_disk(file), foreign) << "the link leads to its target";
  const DWORD attributes = ::GetFileAttributesA((target + "配置.ini").c_str());

  EXPECT_FALSE(settings_file_is_reachable(file));
  EXPECT_EQ(set_aside_unreadable_settings_file(file), "");
  EXPECT_FALSE(ini_write(file, kSettingsPassword, "配置", "管理", "真"));
  // A place that leads elsewhere reads as the empty text, like a missing file.
  EXPECT_EQ(ini_read(file, kSettingsPassword, "配置", "管理", "默认"), "");
  EXPECT_FALSE(set_settings_attributes(file, kSettingsAttributesAtRest));
  EXPECT_EQ(bytes_on_disk(target + "配置.ini"), foreign);
  EXPECT_EQ(bytes_on_disk(target + "配置.ini.new"), "half");
  EXPECT_EQ(::GetFileAttributesA((target + "配置.ini.unreadable-1").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(::GetFileAttributesA((target + "配置.ini").c_str()), attributes);

  remove_path(target + "配置.ini");
  // With no file there, creation is still refused, and the leftover ".new" in the target is not
  // removed.
  EXPECT_FALSE(create_settings_file_if_missing(file));
  EXPECT_EQ(::GetFileAttributesA((target + "配置.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(bytes_on_disk(target + "配置.ini.new"), "half");
  remove_path(target + "配置.ini.new");

  char temp[MAX_PATH] = {};
  ASSERT_NE(::GetTempPathA(sizeof temp, temp), 0u);
  EXPECT_TRUE(settings_file_is_reachable(std::string(temp) + "配置.ini")) << "a plain folder is reachable";
}

TEST(SettingsFile, BareNameLivesInTheWindowsDirectory) {
  char windows[MAX_PATH] = {};
  ASSERT_NE(::GetWindowsDirectoryA(windows, sizeof windows), 0u);
  const std::string name = "pravex-测试-" + std::to_string(::GetCurrentProcessId()) + ".ini";
  const std::string full = std::string(windows) + "\\" + name;
  // A name without a backslash resolves into the Windows directory, so this test needs rights to
  // write there.
  ASSERT_TRUE(ini_write(name, kSettingsPassword, "配置", "自动", "真"));
  EXPECT_EQ(ini_read(name, kSettingsPassword, "配置", "自动"), "真");
  EXPECT_EQ(ini_read(full, kSettingsPassword, "配置", "自动"), "真");
  remove_path(full);
}

TEST(SettingsFile, PathIsInTheDocumentsFolder) {
  char documents[MAX_PATH] = {};
  ASSERT_TRUE(::SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE));
  std::string folder = documents;
  // The Documents path may lack a trailing backslash; settings_path adds the separator either way.
  if (folder.back() != '\\') folder += "\\";
  EXPECT_EQ(settings_path(), folder + "配置.ini");
}

}  // namespace
}  // namespace pravex
