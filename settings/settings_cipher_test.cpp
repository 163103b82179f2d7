/*
 * Checks the settings cipher and the byte-level INI helpers built on it. encipher_settings and
 * decipher_settings must round-trip any bytes under a matching password. decipher_settings gives
 * an empty optional for a wrong password or for any changed, cut or lengthened file, yet a
 * zero-byte file holds the empty text. ini_read_bytes and ini_write_bytes decipher, edit and
 * re-encipher the file, and give the empty text or a refusal when deciphering fails.
 */
#include "settings/settings_cipher.h"

#include <gtest/gtest.h>

#include "settings/ini_engine.h"

namespace pravex {
namespace {

// CRLF line ends and one section of three keys; the write test below expects a new key to be
// appended after the last of them.
const std::string kSettingsText = "[配置]\r\n数据=真\r\n管理=假\r\n选项=3\r\n";

std::string every_byte_value() {
  std::string bytes;
  // 512 rounds of i & 0xFF give each of the 256 byte values twice, NUL included, so the cipher
  // must carry bytes that are not valid text.
  for (int i = 0; i < 512; ++i) bytes += static_cast<char>(i & 0xFF);
  return bytes;
}

TEST(SettingsCipher, RoundTripsWithTheSamePassword) {
  const std::string texts[] = {"", "a", kSettingsText, every_byte_value()};
  const std::string passwords[] = {kSettingsPassword, "", "另一个密码"};
  for (const auto& text : texts) {
    for (const auto& password : passwords) {
      EXPECT_EQ(decipher_settings(encipher_settings(text, password), password), text) << password;
    }
  }
}

TEST(SettingsCipher, AnEmptyFileHoldsTheEmptyText) {
  // Zero bytes decipher to the empty text, which is why the cut-off test starts at one byte.
  EXPECT_EQ(decipher_settings("", kSettingsPassword), "");
}

TEST(SettingsCipher, AWrongPasswordGivesNothing) {
  const std::string wrong[] = {"", "O0O0o", "O0O0O ", "配置"};
  // A wrong password fails even for the enciphered empty text, so enciphering must add checked
  // bytes to an empty text as well.
  for (const auto& text : {std::string(), kSettingsText}) {
    const std::string bytes = encipher_settings(text, kSettingsPassword);
    for (const auto& password : wrong) EXPECT_FALSE(decipher_settings(bytes, password)) << password;
  }
}

TEST(SettingsCipher, EveryChangedByteIsNoticed) {
  const std::string bytes = encipher_settings(kSettingsText, kSettingsPassword);
  for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
    // The lowest bit, the highest bit and all bits, at every position, header bytes included.
    for (const int flip : {0x01, 0x80, 0xFF}) {
      std::string damaged = bytes;
      damaged[pos] = static_cast<char>(damaged[pos] ^ flip);
      EXPECT_FALSE(decipher_settings(damaged, kSettingsPassword)) << pos << " " << flip;
    }
  }
}

TEST(SettingsCipher, ACutOffOrLengthenedFileIsNoticed) {
  const std::string bytes = encipher_settings(kSettingsText, kSettingsPassword);
  for (std::size_t size = 1; size < bytes.size(); ++size) {
    EXPECT_FALSE(decipher_settings(bytes.substr(0, size), kSettingsPassword)) << size;
  }
  EXPECT_FALSE(decipher_settings(bytes + "\r\n", kSettingsPassword));
}

TEST(SettingsCipher, ThePlainTextIsNotOnDisk) {
  const std::string bytes = encipher_settings(kSettingsText, kSettingsPassword);
  for (const char* piece : {"[配置]", "数据=真", "管理=假", "选项=3"}) {
    EXPECT_EQ(bytes.find(piece), std::string::npos) << piece;
  }
  // Texts that differ only at their end get different keystreams from the first byte on, so
  // two saved files do not show where they agree.
  const std::string other =
      encipher_settings(kSettingsText.substr(0, kSettingsText.size() - 3) + "4\r\n", kSettingsPassword);
  // Changing the final "3" to "4" keeps the length, so both files carry the same count of added
  // bytes.
  ASSERT_EQ(other.size(), bytes.size());
  // The bytes the cipher adds; comparing at this offset assumes they all come before the
  // enciphered text.
  const std::size_t header = bytes.size() - kSettingsText.size();
  EXPECT_NE(other.substr(header, 8), bytes.substr(header, 8));
}

TEST(SettingsCipher, InitialFileIsTheSectionWithEveryBoxUnticked) {
  const auto plain = decipher_settings(initial_settings_file(), kSettingsPassword);
  ASSERT_TRUE(plain);
  for (const char* key : {"数据", "管理", "缩放", "兼容", "自动", "连网"}) {
    // The fallback "缺" tells a missing key apart from one set to "假".
    EXPECT_EQ(ini_read_text(*plain, kSettingsSection, key, "缺"), "假") << key;
  }
  EXPECT_EQ(ini_read_text(*plain, kSettingsSection, "选项", "缺"), "0");
  // Saving into it rewrites a line in place: the text keeps its length.
  const auto saved = ini_write_text(*plain, kSettingsSection, "管理", "真");
  ASSERT_TRUE(saved);
  // "假" and "真" take the same number of bytes, so replacing one with the other keeps the size.
  EXPECT_EQ(saved->size(), plain->size());
  EXPECT_FALSE(decipher_settings(initial_settings_file(), "O0O0"));
}

TEST(SettingsFileBytes, ReadGivesTheEmptyTextForAFileThatCannotBeUsed) {
  const std::string good = encipher_settings(kSettingsText, kSettingsPassword);
  std::string damaged = good;
  damaged.back() = static_cast<char>(damaged.back() ^ 1);
  const std::optional<std::string> missing;
  // An empty optional stands for a file that could not be read and gives the empty text. The empty
  // string below is a present, empty file and gives the default.
  EXPECT_EQ(ini_read_bytes(missing, kSettingsPassword, "配置", "数据", "默认"), "");
  EXPECT_EQ(ini_read_bytes(damaged, kSettingsPassword, "配置", "数据", "默认"), "");
  EXPECT_EQ(ini_read_bytes(good, "O0O0", "配置", "数据", "默认"), "");
  EXPECT_EQ(ini_read_bytes(good, kSettingsPassword, "配置", "数据", "默认"), "真");
  EXPECT_EQ(ini_read_bytes(good, kSettingsPassword, "配置", "缩放", "默认"), "默认");
  EXPECT_EQ(ini_read_bytes(std::string(), kSettingsPassword, "配置", "数据", "默认"), "默认");
}

TEST(SettingsFileBytes, WriteKeepsAFileItCannotRead) {
  const std::string good = encipher_settings(kSettingsText, kSettingsPassword);
  std::string damaged = good;
  // A byte inside the enciphered data: ini_write_bytes refuses rather than starting over from
  // nothing.
  damaged[20] = static_cast<char>(damaged[20] ^ 1);
  EXPECT_FALSE(ini_write_bytes(damaged, kSettingsPassword, "配置", "缩放", "真"));
  EXPECT_FALSE(ini_write_bytes(good, "O0O0", "配置", "缩放", "真"));
  EXPECT_FALSE(ini_write_bytes(good, kSettingsPassword, "配置", "缩放", ""));

  const auto saved = ini_write_bytes(good, kSettingsPassword, "配置", "缩放", "真");
  ASSERT_TRUE(saved);
  EXPECT_EQ(decipher_settings(*saved, kSettingsPassword), kSettingsText + "缩放=真\r\n");
  const auto fresh = ini_write_bytes("", kSettingsPassword, "配置", "管理", "真");
  ASSERT_TRUE(fresh);
  // From no bytes at all, the writer makes the section header and then the key.
  EXPECT_EQ(decipher_settings(*fresh, kSettingsPassword), "[配置]\r\n管理=真\r\n");
}

}  // namespace
}  // namespace pravex
