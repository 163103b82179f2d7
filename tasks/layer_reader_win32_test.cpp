/*
 * Runs the registry readers against the real HKEY_CURRENT_USER layers key. The value name is a
 * program path with spaces and non-ASCII characters. SetUp and TearDown both delete that value, so
 * no test sees a value left over from another.
 */
#include "tasks/layer_reader_win32.h"

#include <gtest/gtest.h>

#include "registry/registry_test_support_win32.h"
#include "tasks/layer_string.h"
#include "tests/fixtures/fixture_support_win32.h"

namespace pravex {
namespace {

using namespace testing_support;

const std::string kProgram = "C:\\Pravex 读取\\测试 程序.exe";

class LayerReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { delete_value_in_every_view(HKEY_CURRENT_USER, kUserLayersKey, kProgram); }
  void TearDown() override { delete_value_in_every_view(HKEY_CURRENT_USER, kUserLayersKey, kProgram); }
  // Writes the bytes as given, with no terminator added, so each case decides whether the data
  // ends in a zero byte. ASSERT_EQ here leaves only store, not the calling test.
  static void store(DWORD type, const std::string& bytes) {
    UniqueHkey key;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kUserLayersKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExA(key.get(), kProgram.c_str(), 0, type,
                               reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }
};

TEST_F(LayerReaderTest, UserEntryIsDescribedInTheTablesOrder) {
  struct Case {
    DWORD type;
    std::string stored;
    std::string layers;
    std::string description;
  };
  // The std::string(pointer, length) form keeps the embedded zero bytes. The last REG_BINARY row
  // has no zero byte, so all of its data is read.
  const Case cases[] = {
      {REG_SZ, std::string("RUNASADMIN \0", 12), "RUNASADMIN ", "管理权限 "},
      {REG_SZ, std::string("WIN8RTM HIGHDPIAWARE\0", 21), "WIN8RTM HIGHDPIAWARE", "禁止缩放 兼容windows8 "},
      {REG_SZ, std::string("runasadmin\0", 11), "runasadmin", ""},
      {REG_SZ, std::string("~ RUNASADMIN WIN7RTM\0", 21), "~ RUNASADMIN WIN7RTM", "管理权限 兼容windows7 "},
      // Another type than REG_SZ is read up to its first zero byte like a text.
      {REG_BINARY, std::string("HIGHDPIAWARE\0WIN7RTM", 20), "HIGHDPIAWARE", "禁止缩放 "},
      {REG_BINARY, "WIN98", "WIN98", "兼容windows98 "},
  };
  for (const Case& c : cases) {
    store(c.type, c.stored);
    EXPECT_EQ(read_user_layers(kProgram), c.layers) << c.layers;
    EXPECT_EQ(describe_layers(kProgram), c.description) << c.layers;
  }
}

TEST_F(LayerReaderTest, MissingEntryGivesEmptyTexts) {
  EXPECT_EQ(read_user_layers(kProgram), "");
  EXPECT_EQ(describe_layers(kProgram), "");
  // Here the key itself is missing, so open_key_by_path gives no handle and no value is queried.
  EXPECT_EQ(query_value_bytes("HKEY_CURRENT_USER\\Software\\Pravex no such key\\", "x"), "");
}

TEST_F(LayerReaderTest, ValueBytesWhateverTheType) {
  store(REG_BINARY, std::string("\x01\0\x02", 3));
  EXPECT_EQ(query_value_bytes(std::string("HKEY_CURRENT_USER\\") + kUserLayersKey, kProgram),
            std::string("\x01\0\x02", 3));
  EXPECT_EQ(query_value_bytes(std::string("hkey_current_user\\") + kUserLayersKey, kProgram),
            std::string("\x01\0\x02", 3));
  // HKCU is not a long root name, so the same value cannot be reached through it.
  EXPECT_EQ(query_value_bytes(std::string("HKCU\\") + kUserLayersKey, kProgram), "");
}

TEST(OpenKeyByPath, OnlyLongRootNamesInAnyCase) {
  // The handle's truth value tells whether the open succeeded. A root name with no backslash
  // counts as no path at all.
  EXPECT_TRUE(open_key_by_path("hkey_current_user\\Software\\"));
  EXPECT_TRUE(open_key_by_path("HKEY_LOCAL_MACHINE\\SOFTWARE"));
  EXPECT_TRUE(open_key_by_path("Hkey_Users\\.DEFAULT"));
  EXPECT_FALSE(open_key_by_path("HKCU\\Software\\"));
  EXPECT_FALSE(open_key_by_path("HKLM\\SOFTWARE"));
  EXPECT_FALSE(open_key_by_path("HKEY_CURRENT_USER"));
  EXPECT_FALSE(open_key_by_path("HKEY_CURRENT_USER\\Software\\Pravex no such key"));
}

TEST(FileDescription, FromTheVersionResource) {
  // The fixtures lie beside the test binary. fake_netsh.exe is expected to have no
  // FileDescription, and a missing file also gives empty.
  EXPECT_EQ(file_description(fixtures::own_directory() + "target_app.exe"), "Pravex 演示程序");
  EXPECT_EQ(file_description(fixtures::own_directory() + "fake_netsh.exe"), "");
  EXPECT_EQ(file_description(fixtures::own_directory() + "no such file.exe"), "");
}

}  // namespace
}  // namespace pravex
