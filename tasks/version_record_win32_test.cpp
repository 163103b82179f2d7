/*
 * Checks version_string against the target_app.exe fixture beside the test binary. It covers
 * fields that are present, a field the resource lacks, a file without a version resource, a
 * missing file and an empty path, all of which give empty text. It also reads a copy placed under
 * a directory and file name with blanks and non-ASCII characters, reached through the ANSI-path
 * overload.
 */
#include "tasks/version_record_win32.h"

#include <gtest/gtest.h>

#include "tests/fixtures/fixture_support_win32.h"

namespace pravex {
namespace {

using namespace fixtures;

TEST(VersionRecord, FieldsOfTheFirstTranslation) {
  const std::string target = own_directory() + "target_app.exe";
  EXPECT_EQ(version_string(target, "ProductName"), "Pravex Demo App");
  EXPECT_EQ(version_string(target, "FileDescription"), "Pravex 演示程序");
  EXPECT_EQ(version_string(target, "CompanyName"), "");
}

TEST(VersionRecord, FileWithoutVersionResourceOrMissingGivesEmptyTexts) {
  EXPECT_EQ(version_string(own_directory() + "fake_netsh.exe", "ProductName"), "");
  EXPECT_EQ(version_string(own_directory() + "no such file.exe", "ProductName"), "");
  EXPECT_EQ(version_string("", "ProductName"), "");
}

TEST(VersionRecord, PathWithBlanksAndGbkCharacters) {
  const TempDirectory directory("Pravex 版本 测试");
  const std::string copy = directory.path() + "演示 程序.exe";
  ASSERT_TRUE(::CopyFileA((own_directory() + "target_app.exe").c_str(), copy.c_str(), FALSE));
  EXPECT_EQ(version_string(copy, "ProductName"), "Pravex Demo App");
}

}  // namespace
}  // namespace pravex
