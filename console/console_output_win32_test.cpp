#include "console/console_output_win32.h"

#include <gtest/gtest.h>

#include "base/win32_handles.h"

namespace pravex {
namespace {

TEST(ConsoleTexts, GbkTextsTravelBothWays) {
  // "数据保护" as GBK bytes and as UTF-8 bytes.
  const std::string gbk = "\xCA\xFD\xBE\xDD\xB1\xA3\xBB\xA4";
  const std::string utf8 = "\xE6\x95\xB0\xE6\x8D\xAE\xE4\xBF\x9D\xE6\x8A\xA4";
  EXPECT_EQ(utf8_from_ansi(gbk), utf8);
  EXPECT_EQ(ansi_from_utf8(utf8), gbk);
  EXPECT_EQ(ansi_from_utf8("C:\\Tools\\demo.exe"), "C:\\Tools\\demo.exe");
}

TEST(ConsoleTexts, CharactersOutsideTheCodePageAreRefused) {
  // An emoji, a Korean syllable and a Thai letter have no GBK bytes; a best-fit stand-in would name another
  // file.
  EXPECT_EQ(ansi_from_utf8("C:\\\xF0\x9F\x98\x80.exe"), std::nullopt);
  EXPECT_EQ(ansi_from_utf8("C:\\\xEA\xB0\x80.exe"), std::nullopt);
  EXPECT_EQ(ansi_from_utf8("C:\\\xE0\xB8\x81.exe"), std::nullopt);  // a Thai letter
}

TEST(ConsoleTexts, RedirectedOutputIsUtf8Bytes) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  UniqueHandle reader(read_end);
  UniqueHandle writer(write_end);
  const std::string text = "\xE6\x95\xB0\xE6\x8D\xAE ok\n";
  ASSERT_TRUE(write_text(writer.get(), text));
  char buffer[64] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(reader.get(), buffer, sizeof(buffer), &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), text);
}

}  // namespace
}  // namespace pravex
