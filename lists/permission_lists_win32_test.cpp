#include "lists/permission_lists_win32.h"

#include <gtest/gtest.h>

#include "tests/fixtures/fixture_support_win32.h"

namespace pravex {
namespace {

// A missing program must not be taken for present because a neighbour matches it as a pattern.
TEST(FileExists, TakesThePathLiterally) {
  const fixtures::TempDirectory directory("Pravex 存在 测试");
  const std::string present = directory.path() + "程序1.exe";
  ASSERT_TRUE(fixtures::append_to_file(present, "x"));
  EXPECT_TRUE(file_exists(present));
  EXPECT_TRUE(file_exists(directory.path() + "程序1.EXE"));  // the file system ignores case
  EXPECT_FALSE(file_exists(directory.path() + "程序?.exe"));
  EXPECT_FALSE(file_exists(directory.path() + "程序*.exe"));
  EXPECT_FALSE(file_exists(directory.path() + "*"));
  EXPECT_FALSE(file_exists(directory.path() + "程序2.exe"));
  EXPECT_FALSE(file_exists(""));
}

}  // namespace
}  // namespace pravex
