#include "base/gbk_text.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

const std::string kFullWidthSpace = "\xA1\xA1";

struct TextCase {
  std::string input;
  std::string trimmed;
  std::string without_blanks;
};

TEST(GbkText, TrimAndRemoveBlanks) {
  const TextCase cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {" a b ", "a b", "ab"},
      {kFullWidthSpace + "配置" + kFullWidthSpace + " ", "配置", "配置"},
      {"Demo " + kFullWidthSpace + "App", "Demo " + kFullWidthSpace + "App", "DemoApp"},
      // "〖" is A1 BC: its lead byte A1 must not pair with a following A1 into a blank.
      {"x\xA1\xBC", "x\xA1\xBC", "x\xA1\xBC"},
      // A character whose trail byte is A1, followed by A1 A1: only the real blank goes.
      {"\xB0\xA1" + kFullWidthSpace, "\xB0\xA1", "\xB0\xA1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim_blanks(c.input), c.trimmed) << c.input;
    EXPECT_EQ(remove_blanks(c.input), c.without_blanks) << c.input;
  }
}

struct FormCase {
  std::string text;
  bool well_formed;
};

TEST(GbkText, EveryLeadByteNeedsAValidTrailByte) {
  const FormCase cases[] = {
      {"", true},
      {"demo.exe", true},
      {"配置", true},
      {"\x81\x40", true},  // lowest trail byte
      {"\xFE\xFE", true},  // highest lead and trail byte
      {"\x95\x5C", true},  // trail byte 0x5C is no backslash
      {"a\x81\x7E\x81\x80", true},
      {"\x80\xFF", true},  // neither byte starts a character of two
      {"\x81", false},     // lone lead byte at the end
      {"C:\\\xB0", false},
      {"\xB0\xA1\xB0", false},  // a whole character, then a lone lead byte
      {"\x81\x22", false},      // '"' is no trail byte
      {"\x81\x3F", false},
      {"\x81\x7F", false},
      {"\x81\xFF", false},
      {std::string("\x81\0", 2), false},
      {"\x81\x81\x81", false},  // the second pair is cut short
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_well_formed_gbk(c.text), c.well_formed) << testing::PrintToString(c.text);
}

TEST(GbkText, FileNameStartsAfterTheLastSeparatorOfItsOwn) {
  const struct {
    std::string path;
    std::size_t start;
  } cases[] = {
      {"", 0},
      {"demo.exe", 0},
      {"C:\\Tools\\demo.exe", 9},
      {"C:demo.exe", 2},
      {"C:/Tools/demo.exe", 9},
      {"C:\\Tools\\", 9},
      // 81 5C is one character whose trail byte is 0x5C: no separator.
      {"C:\\Tools\\\x81\x5C.exe", 9},
      {"C:\\\x81\x5C\\demo.exe", 6},
      // A lone lead byte at the end takes nothing after it.
      {"C:\\x\x81", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(file_name_start(c.path), c.start) << c.path;
}

TEST(GbkText, UpperAsciiLeavesDoubleByteCharactersAlone) {
  EXPECT_EQ(upper_ascii("[配置]abcZ"), "[配置]ABCZ");
  // 0xE1 0x61 is one GBK character whose trail byte looks like 'a'.
  EXPECT_EQ(upper_ascii("\xE1\x61z"), "\xE1\x61Z");
}

TEST(GbkText, IntegerText) {
  EXPECT_EQ(text_to_integer(""), 0);
  EXPECT_EQ(text_to_integer("-1"), -1);
  EXPECT_EQ(text_to_integer("7"), 7);
  EXPECT_EQ(text_to_integer("12x"), 12);
  EXPECT_EQ(decimal_text(-1), "-1");
}

}  // namespace
}  // namespace pravex
