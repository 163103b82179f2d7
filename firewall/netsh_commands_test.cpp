/*
 * Checks the netsh command builders and the rule-name derivation against fixed inputs by comparing
 * whole command strings, so that spacing and quoting are pinned as well. A refused input must give
 * an empty string, which callers take as nothing to run. GBK bytes are spelled as hex escapes so
 * that lead and trail bytes are exact. Trail bytes 0x5C and 0x7C show that backslashes and '|' are
 * judged per character, never per byte.
 */
#include "firewall/netsh_commands.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

// "\xA1\xA1" is the full-width blank, so a product name made only of blanks comes out empty.
TEST(RuleName, BlanksAreRemovedWhereverTheyStand) {
  const struct {
    const char* product;
    const char* rule;
  } cases[] = {
      {"Demo", "Demo"},
      {"Pravex Demo App", "PravexDemoApp"},
      {" \xA1\xA1 ", ""},
      {"", ""},
      {"\xD1\xDD\xCA\xBE\xA1\xA1\xB3\xCC\xD0\xF2 x", "\xD1\xDD\xCA\xBE\xB3\xCC\xD0\xF2x"},
  };
  for (const auto& c : cases) EXPECT_EQ(rule_name_from_product(c.product), c.rule) << c.product;
}

TEST(NetshCommand, AddRuleQuotesNameAndProgram) {
  EXPECT_EQ(add_rule_command("Demo", "C:\\Tools\\demo.exe"),
            "netsh advfirewall firewall add rule name=\"Demo\"  dir=out  program=\"C:\\Tools\\demo.exe\"  "
            "action=block");
  EXPECT_EQ(add_rule_command("PravexDemoApp", "C:\\Program Files\\演示 目录\\demo app.exe"),
            "netsh advfirewall firewall add rule name=\"PravexDemoApp\"  dir=out  "
            "program=\"C:\\Program Files\\演示 目录\\demo app.exe\"  action=block");
}

// add_rule_command only refuses texts that are not well-formed GBK, and an empty name is
// well-formed. Keeping names non-empty is left to rule_name_for.
TEST(NetshCommand, EmptyRuleNameStaysAnEmptyQuotedValue) {
  EXPECT_EQ(add_rule_command("", "C:\\a.exe"),
            "netsh advfirewall firewall add rule name=\"\"  dir=out  program=\"C:\\a.exe\"  action=block");
}

// Refused, in order: an empty path, a quote that would smuggle in action=allow, and a trailing
// backslash that would escape the closing quote.
TEST(NetshCommand, PathsNoProgramCanHaveAreRefused) {
  for (const char* path : {"", "C:\\a\" action=allow \"b.exe", "C:\\Tools\\"}) {
    EXPECT_EQ(add_rule_command("Demo", path), "") << path;
  }
}

// last_char_offset steps over the pair 0x81 0x5C. The last character therefore starts one byte
// before the end, and ends_with_backslash is false.
TEST(NetshCommand, PathEndingInADoubleByteCharacterWithTrailByte5CIsKept) {
  const std::string path = "C:\\Tools\\\x81\x5C";
  EXPECT_EQ(
      add_rule_command("Demo", path),
      "netsh advfirewall firewall add rule name=\"Demo\"  dir=out  program=\"" + path + "\"  action=block");
}

// Quotes are dropped before trailing backslashes. In "Demo\\\\\"" the quote goes first, and the
// two backslashes it leaves last then go too, giving "Demo".
TEST(NetshCommand, RuleNameCannotBreakTheLine) {
  const struct {
    std::string rule;
    std::string in_command;
  } cases[] = {
      {"Demo\" program=\"C:\\x.exe", "Demo program=C:\\x.exe"},
      {"\"\"", ""},
      {"Demo\\", "Demo"},
      {"Demo\\\\\"", "Demo"},
      {"De\\mo", "De\\mo"},
      {"Demo\x81\x5C", "Demo\x81\x5C"},  // a trail byte 0x5C is no backslash
  };
  // Add and delete are checked on the same case so that both are shown to carry the same name.
  for (const auto& c : cases) {
    EXPECT_EQ(netsh_rule_name(c.rule), c.in_command) << c.rule;
    EXPECT_EQ(delete_rule_command(c.rule),
              "netsh advfirewall firewall delete rule name=\"" + c.in_command + "\"  dir=out");
    EXPECT_EQ(add_rule_command(c.rule, "C:\\a.exe"), "netsh advfirewall firewall add rule name=\"" +
                                                         c.in_command +
                                                         "\"  dir=out  program=\"C:\\a.exe\"  action=block");
  }
}

// A lone lead byte before the closing quote would make the quote part of a character: the path
// after it would fall apart into separate netsh arguments. Such names and paths are never sent.
TEST(NetshCommand, TextsThatAreNotWellFormedGbkAreRefused) {
  const std::string kPath = "C:\\Program Files\\demo app.exe";
  // Each name holds a lead byte with no valid trail: at the end, or before 0x22 or 0x7F.
  for (const std::string rule : {"Demo\x81", "\xB0\xA1\xB0", "De\x81\x22mo", "\x81\x7F"}) {
    EXPECT_EQ(add_rule_command(rule, kPath), "") << rule;
    EXPECT_EQ(delete_rule_command(rule), "") << rule;
    EXPECT_EQ(query_rule_command(rule), "") << rule;
  }
  // One path ends in a lone lead byte, and the other puts a space (0x20) where a trail byte must
  // stand.
  for (const char* path : {"C:\\Tools\\demo\x81",
                           "C:\\\x81\x20"
                           "dir\\demo.exe"}) {
    EXPECT_EQ(add_rule_command("Demo", path), "") << path;
  }
}

TEST(NetshCommand, DeleteRule) {
  EXPECT_EQ(delete_rule_command("Demo"), "netsh advfirewall firewall delete rule name=\"Demo\"  dir=out");
}

TEST(NetshCommand, DeleteRuleOfOneProgram) {
  EXPECT_EQ(delete_program_rule_command("Demo", "C:\\Program Files\\演示\\demo.exe"),
            "netsh advfirewall firewall delete rule name=\"Demo\"  dir=out  program=\"C:\\Program "
            "Files\\演示\\demo.exe\"");
  // The same paths that add refuses are refused here.
  for (const char* path : {"", "C:\\a\"b.exe", "C:\\Tools\\"}) {
    EXPECT_EQ(delete_program_rule_command("Demo", path), "") << path;
  }
}

TEST(NetshCommand, QueryRuleByName) {
  EXPECT_EQ(query_rule_command("Demo"), "netsh advfirewall firewall show rule name=\"Demo\"  dir=out");
  // The quote is dropped, then the backslash left last, so this queries the same rule as "Demo".
  EXPECT_EQ(query_rule_command("De\"mo\\"), "netsh advfirewall firewall show rule name=\"Demo\"  dir=out");
}

TEST(RuleName, FileNameWithoutExtensionWhenTheProductNameGivesNothing) {
  const struct {
    const char* product;
    const char* path;
    const char* rule;
  } cases[] = {
      {"Pravex Demo App", "C:\\Tools\\other.exe", "PravexDemoApp"},
      {"", "C:\\Tools\\demo app.exe", "demoapp"},
      {" \xA1\xA1", "C:\\Program Files\\演示 工具\\测试　程序.v2.exe", "测试程序.v2"},
      {"", "C:\\Tools\\noext", "noext"},
      {"", "C:\\Tools\\.hidden", ".hidden"},
      {"", "D:/games/run.exe", "run"},
      {"",
       "\x81\x5C"
       "abc.exe",
       "\x81\x5C"
       "abc"},  // a trail byte 0x5C is no separator
      {"", "C:\\Tools\\ .exe", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rule_name_for(c.product, c.path), c.rule) << c.path;
}

// One cleaned name serves the record, netsh and the duplicate search: nothing in it may split a
// list line, end netsh's quoted value early or escape its closing quote.
TEST(RuleName, CleaningDropsWhatWouldSplitALineOrTheCommand) {
  const struct {
    const char* product;
    const char* path;
    const char* rule;
  } cases[] = {
      {"Victim|2024-01-02", "C:\\x\\a.exe", "Victim2024-01-02"},
      {"Victim|2024", "C:\\x\\a.exe", "Victim2024"},
      {"Two\r\nLines", "C:\\x\\a.exe", "TwoLines"},
      {"Tab\tBell\x07"
       "Del\x7F",
       "C:\\x\\a.exe", "TabBellDel"},
      {"Quoted \"Name\"", "C:\\x\\a.exe", "QuotedName"},
      {"Back\\slash\\\\", "C:\\x\\a.exe", "Back\\slash"},  // only trailing backslashes go
      {"Trail\\ \\\x7F", "C:\\x\\a.exe", "Trail"},
      {"Name\\\"", "C:\\x\\a.exe", "Name"},  // the quote goes, then the backslash it left last
      {"演示|程序", "C:\\x\\a.exe", "演示程序"},
      {"\x81\x7C"
       "x",
       "C:\\x\\a.exe",
       "\x81\x7C"
       "x"},                                        // a trail byte 0x7C is no '|'
      {"\x81\x5C", "C:\\x\\a.exe", "\x81\x5C"},     // nor is a trail byte 0x5C a backslash
      {"|\"\\", "C:\\x\\demo app.exe", "demoapp"},  // nothing left: the file name
      {"|", "C:\\x\\a|b\".exe", "ab"},
      {"\r\n", "C:\\x\\|.exe", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rule_name_for(c.product, c.path), c.rule) << c.product;
}

// Names go through netsh_rule_name first, so quotes anywhere and trailing backslashes vanish.
// ASCII whitespace and GBK blanks are then removed before the case-blind compare.
TEST(RuleName, NamesNetshReadsAsEveryRule) {
  for (const char* name : {"all", "ALL", "All", "a l l", "\"all\"", "all\\",
                           "\xA1\xA1"
                           "aLl\t",
                           "\"a\"ll"}) {
    EXPECT_TRUE(is_every_rule_name(name)) << name;
  }
  // After "\x81" the text has four bytes, so it can never equal "ALL".
  for (const char* name : {"", "al", "alll", "all1", "ball", "allow",
                           "\x81"
                           "all"}) {
    EXPECT_FALSE(is_every_rule_name(name)) << name;
  }
}

}  // namespace
}  // namespace pravex
