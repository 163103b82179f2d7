#include "lists/value_lines.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

using Fields = std::vector<std::string>;

TEST(ValueLines, OneLinePerValueWithTheDataUpToItsFirstZero) {
  const std::vector<RegistryValue> values = {
      {1, "C:\\a b\\程序.exe", std::string("RUNASADMIN \0", 12), u""},
      {3, "bin", std::string("\x01\x02\0\x03", 4), u""},
      {4, "empty", "", u""},
      {1, "pipe|name", "line\r\nbreak", u""},
  };
  EXPECT_EQ(compose_value_lines(values),
            "1|C:\\a b\\程序.exe|RUNASADMIN \r\n"
            "3|bin|\x01\x02\r\n"
            "4|empty|\r\n"
            "1|pipe|name|line\r\nbreak\r\n");
  EXPECT_EQ(compose_value_lines({}), "");
}

TEST(ValueLines, ParsedIntoFieldsAsTheListsReadThem) {
  struct Case {
    const char* text;
    std::vector<Fields> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"1|a|b\r\n", {{"1", "a", "b"}}},
      {"1|a|b\r\n1|c|d", {{"1", "a", "b"}, {"1", "c", "d"}}},
      // A record with empty data ends after its name: the trailing empty piece is dropped.
      {"1|rule|\r\n", {{"1", "rule"}}},
      {"1||x\r\n", {{"1", "", "x"}}},
      {"\r\n\r\n1|a|b\r\n", {{"1", "a", "b"}}},
      {"|\r\n", {{""}}},
      {"1|a|line\r\nbreak\r\n", {{"1", "a", "line"}, {"break"}}},
      {"1|a|b\r", {{"1", "a", "b\r"}}},
      // C4 7C and D0 7C are GBK characters whose trail byte is the bar's: no field ends inside them.
      {"1|C:\\\xC4\x7C.exe|RUNASADMIN \r\n", {{"1", "C:\\\xC4\x7C.exe", "RUNASADMIN "}}},
      {"1|\xD0\x7C|\xD0\x7C\r\n", {{"1", "\xD0\x7C", "\xD0\x7C"}}},
      {"1|a\xD0\x7C\r\n", {{"1", "a\xD0\x7C"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_value_lines(c.text), c.lines) << c.text;
}

TEST(ValueLines, MissingFieldsReadAsEmpty) {
  const Fields line = {"1", "rule"};
  EXPECT_EQ(field_of(line, 1), "1");
  EXPECT_EQ(field_of(line, 2), "rule");
  EXPECT_EQ(field_of(line, 3), "");
  EXPECT_EQ(field_of(line, 0), "");
}

}  // namespace
}  // namespace pravex
