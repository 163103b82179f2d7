// The tray tooltip, the donation window's place and the help address check.
#include "app/presence_texts.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

TEST(TrayTooltip, NamesTheContactOnlyWhenThereIsOne) {
  EXPECT_EQ(tray_tooltip(""), "文件名:Pravex");
  EXPECT_EQ(tray_tooltip("12345"), "文件名:Pravex\r\n作者QQ:12345");
}

TEST(TrayTooltip, IsCutTo63BytesBetweenCharacters) {
  // The fixed part is 13 + 2 + 7 = 22 bytes; the rest is left for the contact.
  const std::string digits(60, '7');
  const std::string long_tip = tray_tooltip(digits);
  EXPECT_EQ(long_tip.size(), 63u);
  EXPECT_EQ(long_tip, "文件名:Pravex\r\n作者QQ:" + std::string(41, '7'));
  // A double-byte character that would end at byte 64 is left out whole.
  const std::string odd = std::string(40, '1') + "号码";
  EXPECT_EQ(tray_tooltip(odd), "文件名:Pravex\r\n作者QQ:" + std::string(40, '1'));
  EXPECT_EQ(tray_tooltip(std::string(39, '1') + "号码"), "文件名:Pravex\r\n作者QQ:" + std::string(39, '1') + "号");
}

TEST(CutGbk, KeepsWholeCharactersOnly) {
  struct Case {
    const char* text;
    std::size_t max;
    const char* expected;
  };
  const Case cases[] = {
      {"", 5, ""},
      {"abc", 3, "abc"},
      {"abc", 2, "ab"},
      {"a文", 2, "a"},
      {"a文", 3, "a文"},
      {"文字", 3, "文"},
      {"文字", 1, ""},
      {"a\x81", 2, "a\x81"},  // a lone lead byte at the very end is one byte
  };
  for (const Case& c : cases) EXPECT_EQ(cut_gbk(c.text, c.max), c.expected) << c.text << " " << c.max;
}

TEST(CentredOrigin, TruncatesTowardZero) {
  struct Case {
    int left, top, width, height, own_width, own_height;
    int x, y;
  };
  const Case cases[] = {
      {50, 50, 482, 295, 224, 264, 179, 65},       // 50 + 241 - 112, 50 + 147.5 - 132 = 65.5
      {0, 0, 482, 423, 224, 264, 129, 79},         // 211.5 - 132 = 79.5
      {-300, -200, 482, 295, 224, 264, -171, -184},  // -171, -184.5 toward zero is -184
      {-130, 0, 225, 295, 224, 264, -129, 15},     // -130 + 112.5 - 112 = -129.5
  };
  for (const Case& c : cases) {
    const Origin origin = centred_origin(c.left, c.top, c.width, c.height, c.own_width, c.own_height);
    EXPECT_EQ(origin.x, c.x) << c.left << "," << c.top;
    EXPECT_EQ(origin.y, c.y) << c.left << "," << c.top;
  }
}

TEST(WebAddress, OnlyPlainHttpAddresses) {
  struct Case {
    const char* address;
    bool web;
  };
  const Case cases[] = {
      {"https://example.org/help", true},
      {"HTTP://example.org", true},
      {"http://a", true},
      {"", false},
      {"https://", false},
      {"file:///C:/Windows/System32/cmd.exe", false},
      {"C:\\Windows\\notepad.exe", false},
      {"https://example.org/a b", false},
      {"https://example.org/\" /c calc", false},
      {"https://example.org/\r\n", false},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_web_address(c.address), c.web) << c.address;
}

}  // namespace
}  // namespace pravex
