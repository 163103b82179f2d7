/*
 * Tests the profile reader, the writer and the two path functions. They use a representable check
 * that refuses only paths containing a particular byte pair, and a fixed variable table like a
 * 32-bit process on 64-bit Windows sees. Read errors are compared word for word, written text is
 * read back and compared with the items written, and each portable path must expand back to its
 * original without regard to case.
 */
#include "console/profile.h"

#include <gtest/gtest.h>

#include <map>

#include "base/gbk_text.h"

namespace pravex {
namespace {

// Every path is representable but one holding an emoji.
bool representable(const std::string& path) { return path.find("\xF0\x9F") == std::string::npos; }

// One item sets every key, one relies on defaults with a null mode, and one has a non-ASCII path
// and a lower-case mode token.
TEST(ProfileReader, GoodProfilesGiveTheirItems) {
  const ProfileRead read = read_profile(R"({
  "version": 1,
  "items": [
    {"path": "C:\\Tools\\demo.exe", "dep": true, "admin": true, "noScaling": false, "blockNetwork": true,
     "mode": "WIN7RTM", "scope": "user", "ensure": "present"},
    {"path": "%ProgramFiles%\\Old\\old.exe", "mode": null, "scope": "allUsers", "ensure": "absent"},
    {"path": "D:\\\u6e38\u620f\\game.exe", "mode": "winxpsp3"}
  ]
})",
                                        representable);
  ASSERT_TRUE(read.profile) << read.error;
  ASSERT_EQ(read.profile->items.size(), 3u);
  const ProfileItem& first = read.profile->items[0];
  EXPECT_EQ(first.path, "C:\\Tools\\demo.exe");
  EXPECT_TRUE(first.dep && first.admin && first.block_network && first.present);
  EXPECT_FALSE(first.no_scaling || first.all_users);
  // "WIN7RTM" reads as index 7.
  EXPECT_EQ(first.compat_index, 7);
  const ProfileItem& second = read.profile->items[1];
  EXPECT_EQ(second.path, "%ProgramFiles%\\Old\\old.exe");
  // A null mode reads as 0, the same as a missing one.
  EXPECT_EQ(second.compat_index, 0);
  EXPECT_TRUE(second.all_users);
  EXPECT_FALSE(second.present);
  EXPECT_EQ(read.profile->items[2].path, "D:\\\xE6\xB8\xB8\xE6\x88\x8F\\game.exe");
  // "winxpsp3" reads as 5, so mode tokens are read without regard to case.
  EXPECT_EQ(read.profile->items[2].compat_index, 5);
  // An empty item list is a valid profile.
  EXPECT_TRUE(read_profile(R"({"version": 1, "items": []})", representable).profile);
}

TEST(ProfileReader, BadProfilesNameWhereAndWhat) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"{\n  \"version\": 1,\n  \"items\": [,]\n}", "malformed profile at line 3, column 13"},
      {"", "malformed profile at line 1, column 1"},
      {"{\"version\": 1, \"items\": [], \"extra\": 0}", "unknown key \"extra\""},
      {"{\"version\": 2, \"items\": []}", "\"version\" must be 1"},
      {"{\"items\": []}", "\"version\" must be 1"},
      {"{\"version\": 1, \"items\": {}}", "\"items\" must be a list"},
      {"[1]", "the profile must be an object"},
      {"{\"version\": 1, \"items\": [{\"path\": \"C:\\\\a.exe\", \"colour\": 1}]}",
       "item 1: unknown key \"colour\""},
      {"{\"version\": 1, \"items\": [{\"dep\": true}]}", "item 1: \"path\" is missing"},
      {"{\"version\": 1, \"items\": [{\"path\": 5}]}", "item 1: \"path\" must be a text"},
      {"{\"version\": 1, \"items\": [{\"path\": \" \"}]}", "item 1: \"path\" is empty"},
      {"{\"version\": 1, \"items\": [{\"path\": \"C:\\\\a.exe\"}, {\"path\": \"C:\\\\b.exe\", \"dep\": "
       "\"yes\"}]}",
       "item 2: \"dep\" must be true or false"},
      {"{\"version\": 1, \"items\": [{\"path\": \"C:\\\\a.exe\", \"mode\": \"WIN10\"}]}",
       "item 1: unknown mode \"WIN10\""},
      {"{\"version\": 1, \"items\": [{\"path\": \"C:\\\\a.exe\", \"mode\": 7}]}",
       "item 1: \"mode\" must be a mode token or null"},
      {"{\"version\": 1, \"items\": [{\"path\": \"C:\\\\a.exe\", \"scope\": \"machine\"}]}",
       "item 1: \"scope\" must be \"allUsers\" or \"user\""},
      {"{\"version\": 1, \"items\": [{\"path\": \"C:\\\\a.exe\", \"ensure\": true}]}",
       "item 1: \"ensure\" must be \"present\" or \"absent\""},
      {"{\"version\": 1, \"items\": [{\"path\": \"C:\\\\\\ud83d\\ude00.exe\"}]}",
       "item 1: the path cannot be written in the GBK code page"},
      {"{\"version\": 1, \"items\": [7]}", "item 1: an item must be an object"},
  };
  // Each message must match exactly, including its item number or place.
  for (const Case& c : cases) {
    const ProfileRead read = read_profile(c.text, representable);
    EXPECT_FALSE(read.profile) << c.text;
    EXPECT_EQ(read.error, c.error) << c.text;
  }
}

// Index 8 must be written as "WIN8RTM" and index 0 as null. The exact text is checked, then
// reading it back must give equal items.
TEST(ProfileWriter, WritesKeysInOrderAndReadsBackTheSame) {
  Profile profile;
  profile.items.push_back({"C:\\Tools\\demo.exe", true, false, true, false, 8, false, true});
  profile.items.push_back({"%ProgramFiles%\\x.exe", false, true, false, true, 0, true, false});
  const std::string text = write_profile(profile);
  EXPECT_EQ(text,
            "{\n  \"version\": 1,\n  \"items\": [\n"
            "    {\"path\":\"C:\\\\Tools\\\\demo.exe\",\"dep\":true,\"admin\":false,\"noScaling\":true,"
            "\"blockNetwork\":false,\"mode\":\"WIN8RTM\",\"scope\":\"user\",\"ensure\":\"present\"},\n"
            "    {\"path\":\"%ProgramFiles%\\\\x.exe\",\"dep\":false,\"admin\":true,\"noScaling\":false,"
            "\"blockNetwork\":true,\"mode\":null,\"scope\":\"allUsers\",\"ensure\":\"absent\"}\n  ]\n}\n");
  const ProfileRead read = read_profile(text, representable);
  ASSERT_TRUE(read.profile) << read.error;
  EXPECT_EQ(read.profile->items, profile.items);
  // An empty profile writes its brackets on one line.
  EXPECT_EQ(write_profile({}), "{\n  \"version\": 1,\n  \"items\": []\n}\n");
}

// A 32-bit process on 64-bit Windows: ProgramFiles names the x86 folder, ProgramW6432 the real one.
std::optional<std::string> wow64_lookup(const std::string& name) {
  // Keys are upper case; the lookup upper-cases the asked name, so any spelling finds them.
  // ProgramFiles here names the x86 folder, and only ProgramW6432 gives the 64-bit one.
  static const std::map<std::string, std::string> variables = {
      {"PROGRAMFILES", "C:\\Program Files (x86)"},
      {"PROGRAMW6432", "C:\\Program Files"},
      {"PROGRAMFILES(X86)", "C:\\Program Files (x86)"},
      {"COMMONPROGRAMFILES", "C:\\Program Files (x86)\\Common Files"},
      {"COMMONPROGRAMW6432", "C:\\Program Files\\Common Files"},
      {"SYSTEMROOT", "C:\\Windows"},
      {"SYSTEMDRIVE", "C:"},
      {"APPDATA", "C:\\Users\\a\\AppData\\Roaming"},
      {"USERPROFILE", "C:\\Users\\a"}};
  std::string upper;
  for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  const auto found = variables.find(upper);
  if (found == variables.end()) return std::nullopt;
  return found->second;
}

// The cases cover redirection in either case, an unredirected ProgramFiles(x86), two variables in
// one path, no variable, an unset name, a lone % and an empty name.
TEST(ProfileVariables, ExpandAsA64BitProgramSeesThem) {
  struct Case {
    const char* path;
    std::optional<std::string> expanded;
  };
  const Case cases[] = {
      {"%ProgramFiles%\\App\\app.exe", "C:\\Program Files\\App\\app.exe"},
      {"%programfiles%\\App\\app.exe", "C:\\Program Files\\App\\app.exe"},
      {"%ProgramFiles(x86)%\\App\\app.exe", "C:\\Program Files (x86)\\App\\app.exe"},
      {"%CommonProgramFiles%\\x.exe", "C:\\Program Files\\Common Files\\x.exe"},
      {"%SystemDrive%\\%USERPROFILE%", "C:\\C:\\Users\\a"},
      {"C:\\plain.exe", "C:\\plain.exe"},
      {"%NOSUCH%\\a.exe", std::nullopt},
      {"C:\\100%\\a.exe", std::nullopt},
      {"C:\\%%\\a.exe", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(expand_variables(c.path, wow64_lookup), c.expanded) << c.path;
}

// "c:\program files (x86)" is not claimed by ProgramFiles, since "C:\Program Files" is followed
// there by a blank, not a backslash. APPDATA beats the shorter USERPROFILE.
TEST(ProfileVariables, PortablePathsNameTheLongestKnownFolder) {
  struct Case {
    const char* path;
    const char* portable;
  };
  const Case cases[] = {
      {"C:\\Program Files\\App\\app.exe", "%ProgramFiles%\\App\\app.exe"},
      {"c:\\program files (x86)\\App\\app.exe", "%ProgramFiles(x86)%\\App\\app.exe"},
      {"C:\\Users\\a\\AppData\\Roaming\\x.exe", "%APPDATA%\\x.exe"},
      {"C:\\Users\\ab\\x.exe", "%SystemDrive%\\Users\\ab\\x.exe"},
      {"D:\\Games\\x.exe", "D:\\Games\\x.exe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portable_path(c.path, wow64_lookup), c.portable) << c.path;
    // Compared in upper case because the match ignores case: "c:\program files (x86)" expands to
    // "C:\Program Files (x86)". A failed expansion becomes "" and so fails the comparison.
    EXPECT_EQ(upper_ascii(expand_variables(c.portable, wow64_lookup).value_or("")), upper_ascii(c.path));
  }
}

}  // namespace
}  // namespace pravex
