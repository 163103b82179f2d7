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
