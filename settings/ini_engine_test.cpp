/*
 * Table-driven tests of the INI reader and writer over plain text, and of the settings-file naming
 * rules. The reader cases pin down how lines split, how sections match, how keys are trimmed and
 * where end bytes cut the text. The writer cases pin down where a line goes, what stays byte for
 * byte and which inputs are refused. Round-trip tests check that a written value reads back and
 * that a second write rewrites the same line rather than adding one. They also check that refused
 * keys never make the text grow.
 */
#include "settings/ini_engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pravex {
namespace {

using namespace std::string_literals;

// The cases show it trimmed around a key like an ASCII blank, and counted as blank when it makes
// up a whole value or section.
const std::string kWide = "\xA1\xA1";  // the full-width blank

// One read case; `what` labels the failure message.
struct ReadCase {
  const char* what;
  std::string plain;
  std::string section;
  std::string key;
  std::string expected;  // the default given is always "默认"
};

TEST(IniRead, FindsValuesByTheLineRules) {
  // Worked splits: "数据=真=假" gives three pieces, so the line is skipped; "数据=" gives one piece once
  // the empty last one is dropped, so it is skipped too; "数据==" gives "数据" and an inner empty
  // piece, so the value is empty. In "[配置]\r数据=真" the lone CR keeps both in one line, whose
  // content is not the section line, so the section is missing.
  const ReadCase cases[] = {
      {"plain hit", "[配置]\r\n数据=真\r\n", "配置", "数据", "真"},
      {"section without ASCII case", "[Main]\r\nk=v\r\n", "mAIN", "k", "v"},
      {"key is case-sensitive", "[配置]\r\nKey=v\r\n", "配置", "key", "默认"},
      {"trailing blank on section line", "[配置] \r\n数据=真\r\n", "配置", "数据", "默认"},
      {"leading blank on section line", " [配置]\r\n数据=真\r\n", "配置", "数据", "默认"},
      {"blanks around the key", "[配置]\r\n  数据 =真\r\n", "配置", "数据", "真"},
      {"full-width blanks around the key", "[配置]\r\n" + kWide + "数据" + kWide + "=真\r\n", "配置", "数据",
       "真"},
      {"value is not trimmed", "[配置]\r\n数据= 真 \r\n", "配置", "数据", " 真 "},
      {"missing key", "[配置]\r\n管理=真\r\n", "配置", "数据", "默认"},
      {"missing section", "[其他]\r\n数据=真\r\n", "配置", "数据", "默认"},
      {"empty text", "", "配置", "数据", "默认"},
      {"key of the next section", "[配置]\r\n管理=真\r\n[其他]\r\n数据=真\r\n", "配置", "数据", "默认"},
      {"indented next section ends it", "[配置]\r\n  [其他]  \r\n数据=真\r\n", "配置", "数据", "默认"},
      {"key before the section", "数据=真\r\n[配置]\r\n", "配置", "数据", "默认"},
      {"empty value line skipped", "[配置]\r\n数据=\r\n数据=假\r\n", "配置", "数据", "假"},
      {"two = skipped", "[配置]\r\n数据=真=假\r\n数据=假\r\n", "配置", "数据", "假"},
      {"empty inner piece kept", "[配置]\r\n数据==\r\n", "配置", "数据", ""},
      {"line without =", "[配置]\r\n数据\r\n数据=真\r\n", "配置", "数据", "真"},
      {"lone LF", "[配置]\n管理=假\n数据=真\n", "配置", "数据", "真"},
      {"mixed line ends", "[配置]\r\n管理=假\n数据=真\r\n", "配置", "数据", "真"},
      {"last line without line end", "[配置]\r\n数据=真", "配置", "数据", "真"},
      {"lone CR is no line end", "[配置]\r数据=真\r\n", "配置", "数据", "默认"},
      {"0 byte ends the text", "[配置]\r\n\0数据=真\r\n"s, "配置", "数据", "默认"},
      {"0 byte ends the value", "[配置]\r\n数据=真\0x\r\n"s, "配置", "数据", "真"},
      {"0x1A ends the text", "[配置]\r\n\x1A数据=真\r\n", "配置", "数据", "默认"},
      {"0x1A hides the section", "\x1A[配置]\r\n数据=真\r\n", "配置", "数据", "默认"},
      // "[a" followed by the GBK character 81 5D, whose trail byte is "]": not a section line.
      {"GBK trail byte is no bracket", "[配置]\r\n[a\x81\x5D\r\n数据=真\r\n", "配置", "数据", "真"},
  };
  for (const auto& c : cases) {
    // Every case passes the same default, so a miss shows up as "默认".
    EXPECT_EQ(ini_read_text(c.plain, c.section, c.key, "默认"), c.expected) << c.what;
  }
}

// An empty expected value means the write is refused.
struct WriteCase {
  const char* what;
  std::string plain;
  std::string section;
  std::string key;
  std::string value;
  std::optional<std::string> expected;
};

TEST(IniWrite, EditsTheTextInPlace) {
  // Unlike the reader, the writer takes a key line with two or more pieces and drops the extra
  // ones. A rewritten line always ends in CR LF, even among LF lines. "[配置] " fails the exact
  // section match, so a second section is appended. Refusals cover blank values, line breaks, end
  // bytes, "=" in the key or value, a lone lead byte at the end, and keys with blanks around them
  // or a leading "[".
  const WriteCase cases[] = {
      {"empty text", "", "配置", "数据", "真", "[配置]\r\n数据=真\r\n"},
      {"replace", "[配置]\r\n数据=假\r\n管理=真\r\n", "配置", "数据", "真",
       "[配置]\r\n数据=真\r\n管理=真\r\n"},
      {"section without ASCII case", "[Main]\r\nk=1\r\n", "MAIN", "k", "2", "[Main]\r\nk=2\r\n"},
      {"trailing blank: second section appended", "[配置] \r\n数据=假\r\n", "配置", "数据", "真",
       "[配置] \r\n数据=假\r\n[配置]\r\n数据=真\r\n"},
      {"blanks around key kept", "[配置]\r\n  数据 =假\r\n", "配置", "数据", "真",
       "[配置]\r\n  数据 =真\r\n"},
      {"full-width blanks kept", "[配置]\r\n" + kWide + "数据=假\r\n", "配置", "数据", "真",
       "[配置]\r\n" + kWide + "数据=真\r\n"},
      {"blank before value dropped", "[配置]\r\n数据= 真\r\n", "配置", "数据", "真", "[配置]\r\n数据=真\r\n"},
      {"missing from the last section", "[a]\r\nx=1\r\n[配置]\r\n管理=真\r\n", "配置", "数据", "真",
       "[a]\r\nx=1\r\n[配置]\r\n管理=真\r\n数据=真\r\n"},
      {"missing from an inner section", "[配置]\r\n管理=真\r\n[b]\r\ny=2\r\n", "配置", "数据", "真",
       "[配置]\r\n管理=真\r\n数据=真\r\n[b]\r\ny=2\r\n"},
      {"same key in another section", "[a]\r\n数据=假\r\n[配置]\r\n", "配置", "数据", "真",
       "[a]\r\n数据=假\r\n[配置]\r\n数据=真\r\n"},
      {"missing section appended", "[a]\r\nx=1\r\n", "配置", "数据", "真",
       "[a]\r\nx=1\r\n[配置]\r\n数据=真\r\n"},
      {"two = : extra pieces dropped", "[配置]\r\n数据=假=x\r\n", "配置", "数据", "真",
       "[配置]\r\n数据=真\r\n"},
      {"empty value line is not the key", "[配置]\r\n数据=\r\n", "配置", "数据", "真",
       "[配置]\r\n数据=\r\n数据=真\r\n"},
      {"lone LF: next line intact", "[配置]\n数据=假\n管理=真\n", "配置", "数据", "真",
       "[配置]\n数据=真\r\n管理=真\n"},
      {"last line without line end", "[配置]\r\n数据=假", "配置", "数据", "真", "[配置]\r\n数据=真\r\n"},
      {"append after a last line without line end", "[配置]\r\n管理=真", "配置", "数据", "真",
       "[配置]\r\n管理=真\r\n数据=真\r\n"},
      {"0 byte: bytes behind it kept", "[配置]\r\n管理=真\r\n\0tail"s, "配置", "数据", "真",
       "[配置]\r\n管理=真\r\n数据=真\r\n\0tail"s},
      {"0x1A: replaced before it", "[配置]\r\n数据=假\r\n\x1A[x]\r\n", "配置", "数据", "真",
       "[配置]\r\n数据=真\r\n\x1A[x]\r\n"},
      {"0x1A: hidden section appended", "\x1A[配置]\r\n", "配置", "数据", "真",
       "[配置]\r\n数据=真\r\n\x1A[配置]\r\n"},
      {"empty value", "[配置]\r\n", "配置", "数据", "", std::nullopt},
      {"blank value", "[配置]\r\n", "配置", "数据", " " + kWide, std::nullopt},
      {"blank key", "[配置]\r\n", "配置", "  ", "真", std::nullopt},
      {"blank section", "[配置]\r\n", kWide, "数据", "真", std::nullopt},
      {"line break in value", "[配置]\r\n", "配置", "数据", "真\r\n[x]", std::nullopt},
      {"end byte in section", "", "配\x1A置", "数据", "真", std::nullopt},
      {"= in key", "", "配置", "数=据", "真", std::nullopt},
      {"= in value", "", "配置", "数据", "真=假", std::nullopt},
      {"lone lead byte ends section", "[a]\r\nk=1\r\n", "a\x81", "k", "2", std::nullopt},
      {"lone lead byte ends key", "[配置]\r\n", "配置", "数据\x81", "真", std::nullopt},
      {"lone lead byte ends value", "[配置]\r\n", "配置", "数据", "真\xB0", std::nullopt},
      {"key beginning with [", "[配置]\r\n", "配置", "[数据", "真]", std::nullopt},
      {"key beginning with [, plain value", "[配置]\r\n", "配置", "[数据", "真", std::nullopt},
      {"blank before the key", "[配置]\r\n", "配置", " 数据", "真", std::nullopt},
      {"blank after the key", "[配置]\r\n", "配置", "数据 ", "真", std::nullopt},
      {"full-width blanks around the key", "[配置]\r\n", "配置", kWide + "数据" + kWide, "真", std::nullopt},
      {"invalid trail byte in key", "[配置]\r\n", "配置", "\x81\x3D", "真", std::nullopt},
  };
  for (const auto& c : cases) {
    // The optionals are compared whole, so both the refusals and the texts written are checked.
    EXPECT_EQ(ini_write_text(c.plain, c.section, c.key, c.value), c.expected) << c.what;
  }
}

TEST(IniWrite, WhatIsWrittenReadsBackAndRewritesInPlace) {
  // The starts are an empty text, LF-only lines, the section between two others, and the section
  // followed by an end byte.
  const std::string starts[] = {"", "[配置]\n管理=假\n", "[x]\r\n数据=1\r\n[配置]\r\n[y]\r\n",
                                "[配置]\r\n\x1A"};
  for (const auto& start : starts) {
    const auto once = ini_write_text(start, "配置", "数据", "真");
    ASSERT_TRUE(once) << start;
    // An empty default, so a miss cannot pass as "真".
    EXPECT_EQ(ini_read_text(*once, "配置", "数据", ""), "真") << start;
    const auto twice = ini_write_text(*once, "配置", "数据", "假");
    ASSERT_TRUE(twice) << start;
    // Both values are the same length in bytes, so equal sizes show the line was replaced in place
    // rather than appended again.
    EXPECT_EQ(twice->size(), once->size()) << start;
    EXPECT_EQ(ini_read_text(*twice, "配置", "数据", ""), "假") << start;
  }
}

// A key the reader cannot find again would make each save add one more line for it.
TEST(IniWrite, RefusedKeysLeaveNoLinesBehind) {
  const std::string start = "[配置]\r\n管理=真\r\n";
  for (const std::string& key : std::vector<std::string>{"[数据", " 数据", "数据" + kWide, kWide + "数据"}) {
    std::string text = start;
    for (const char* value : {"真]", "假]"}) {
      // A refused write leaves the text unchanged, so neither attempt may add a line.
      if (const auto written = ini_write_text(text, "配置", key, value)) text = *written;
    }
    EXPECT_EQ(text, start) << key;
  }
  // A key with a "[" inside it is found again and rewritten in place.
  const auto once = ini_write_text(start, "配置", "数[据", "真]");
  ASSERT_TRUE(once);
  const auto twice = ini_write_text(*once, "配置", "数[据", "假]");
  ASSERT_TRUE(twice);
  // A single key line after the second write shows the key was found again.
  EXPECT_EQ(*twice, "[配置]\r\n管理=真\r\n数[据=假]\r\n");
  EXPECT_EQ(ini_read_text(*twice, "配置", "数[据", ""), "假]");
}

TEST(SettingsNames, SettingsPathInTheDocumentsFolder) {
  EXPECT_EQ(settings_path_in("C:\\users\\a\\Documents"), "C:\\users\\a\\Documents\\配置.ini");
  // A folder already ending in a backslash gets no second one.
  EXPECT_EQ(settings_path_in("D:\\"), "D:\\配置.ini");
  // The folder ends in the GBK character 95 5C: its trail byte is no separator.
  EXPECT_EQ(settings_path_in("C:\\\x95\x5C"), "C:\\\x95\x5C\\配置.ini");
  EXPECT_EQ(settings_path_in(""), "配置.ini");
  // A lone lead byte at the end would swallow the separator: such a folder counts as unknown.
  EXPECT_EQ(settings_path_in("C:\\\x95"), "配置.ini");
  // A malformed character anywhere in the folder, not only at its end, gives the bare name.
  EXPECT_EQ(settings_path_in("C:\\\x95\x3F\\Documents"), "配置.ini");
}

TEST(SettingsNames, BareNamesLiveInTheWindowsDirectory) {
  // The directory is trimmed of blanks before the separator is added.
  EXPECT_EQ(windows_relative_path("配置.ini", " C:\\windows "), "C:\\windows\\配置.ini");
  EXPECT_EQ(windows_relative_path("D:\\配置.ini", "C:\\windows"), "D:\\配置.ini");
  // The name's 5C byte is a GBK trail byte, not a backslash, so the name still counts as bare.
  EXPECT_EQ(windows_relative_path("\x95\x5C.ini", "C:\\windows"), "C:\\windows\\\x95\x5C.ini");
  // A lone lead byte at the end of either the folder or the name gives the empty text.
  EXPECT_EQ(windows_relative_path("配置.ini", "C:\\windows\x95"), "");
  EXPECT_EQ(windows_relative_path("配置\x95", "C:\\windows"), "");
  EXPECT_TRUE(has_backslash("a\\b"));
  EXPECT_FALSE(has_backslash("\x95\x5C"));
}

}  // namespace
}  // namespace pravex
