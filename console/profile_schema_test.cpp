// The schema shipped to administrators must take exactly the profiles the reader takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/console_app.h"
#include "console/profile.h"
#include "profile_schema_data.h"
#include "tasks/layer_string.h"

namespace pravex {
namespace {

using Json = nlohmann::json;
using Names = std::set<std::string>;

// Parsed on first use and shared by every test; a schema text that fails to parse throws here.
const Json& schema() {
  static const Json parsed = Json::parse(kProfileSchemaText);
  return parsed;
}

// The definition every element of items must satisfy.
const Json& item_schema() { return schema()["$defs"]["item"]; }

Names keys_of(const Json& object) {
  Names names;
  for (const auto& [key, value] : object.items()) names.insert(key);
  return names;
}

// A set, so order and duplicates in the schema's lists do not matter.
Names strings_of(const Json& array) { return array.get<Names>(); }

// The mode's anyOf branches are searched for the first one that carries the keyword, e.g. "enum"
// or "pattern". When there is none, a test failure is recorded and an empty value is returned.
const Json& mode_branch(const char* keyword) {
  for (const Json& branch : item_schema()["properties"]["mode"]["anyOf"])
    if (branch.contains(keyword)) return branch;
  ADD_FAILURE() << "the mode has no branch with " << keyword;
  static const Json none;
  return none;
}

// Each case's profile is dumped back to text and read with a path check that accepts every path.
// Only structure therefore decides, and the reader's answer must equal the case's "accepted".
TEST(ProfileSchema, ReaderTakesExactlyTheProfilesTheTableSays) {
  const Json cases = Json::parse(kProfileCasesText)["cases"];
  ASSERT_TRUE(cases.is_array() && !cases.empty());
  for (const Json& c : cases) {
    const std::string text = c["profile"].dump();
    const ProfileRead read = read_profile(text, [](const std::string&) { return true; });
    EXPECT_EQ(read.profile.has_value(), c["accepted"].get<bool>()) << text << "\n" << read.error;
  }
}

// Keys and required names are compared as sets against the reader's own lists.
TEST(ProfileSchema, NamesTheReadersKeysRequiredKeysAndChoices) {
  EXPECT_EQ(keys_of(schema()["properties"]), (Names{"$schema", "version", "items"}));
  EXPECT_EQ(strings_of(schema()["required"]), (Names{"version", "items"}));
  EXPECT_EQ(schema()["additionalProperties"], false);
  EXPECT_EQ(schema()["properties"]["version"]["const"], 1);

  const Names item_keys{"path", "dep", "admin", "noScaling", "blockNetwork", "mode", "scope", "ensure"};
  EXPECT_EQ(keys_of(item_schema()["properties"]), item_keys);
  EXPECT_EQ(strings_of(item_schema()["required"]), (Names{"path"}));
  EXPECT_EQ(item_schema()["additionalProperties"], false);
  EXPECT_EQ(strings_of(item_schema()["properties"]["scope"]["enum"]), (Names{"user", "allUsers"}));
  EXPECT_EQ(strings_of(item_schema()["properties"]["ensure"]["enum"]), (Names{"present", "absent"}));

  // What export writes is what the schema describes, key for key.
  Profile one;
  // Fields in declaration order: path, dep, admin, no_scaling, block_network, compat_index 7,
  // all_users false, present true.
  one.items.push_back({"C:\\a.exe", true, true, true, true, 7, false, true});
  const Json written = Json::parse(write_profile(one));
  EXPECT_EQ(keys_of(written), (Names{"version", "items"}));
  EXPECT_EQ(keys_of(written["items"][0]), item_keys);
}

// The enum must list the tokens compat_token gives for indexes 1 through kCompatModeCount, in that
// order.
TEST(ProfileSchema, ModesAreTheWindowsEightInItsOrder) {
  const std::vector<std::string> modes = mode_branch("enum")["enum"].get<std::vector<std::string>>();
  EXPECT_EQ(modes, (std::vector<std::string>{"WIN95", "WIN98", "WIN2000", "WINXPSP2", "WINXPSP3", "VISTARTM",
                                             "WIN7RTM", "WIN8RTM"}));
  // Fatal, so the indexing below cannot run past the list.
  ASSERT_EQ(modes.size(), static_cast<std::size_t>(kCompatModeCount));
  for (int index = 1; index <= kCompatModeCount; ++index)
    EXPECT_EQ(modes[static_cast<std::size_t>(index - 1)], compat_token(index));
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// regex_search finds a match anywhere, so the pattern must anchor itself; " WIN7RTM" and
// "WIN7RTMX" would match otherwise. Every token in any case must pass both the pattern and
// compat_index_of_mode.
TEST(ProfileSchema, ModePatternTakesTheTokensInAnyCaseAndNothingElse) {
  const std::regex pattern(mode_branch("pattern")["pattern"].get<std::string>(), std::regex::ECMAScript);
  for (const char* token : {"WIN95", "WIN98", "WIN2000", "WINXPSP2", "WINXPSP3", "VISTARTM", "WIN7RTM",
                            "WIN8RTM", "win7rtm", "VistaRtm", "wInXpSp3"}) {
    EXPECT_TRUE(std::regex_search(token, pattern)) << token;
    EXPECT_GT(compat_index_of_mode(token), 0) << token;
    EXPECT_TRUE(std::regex_search(lower(token), pattern)) << token;
  }
  // Each of these must be refused by the pattern and by compat_index_of_mode alike, so the schema
  // and the reader agree.
  for (const char* other : {"", "WIN10", "WIN81RTM", "WINXP", "WINXPSP1", "VISTASP1", "WIN7RTM\n", " WIN7RTM",
                            "WIN7RTMX", "XWIN95"}) {
    EXPECT_FALSE(std::regex_search(other, pattern)) << other;
    EXPECT_LT(compat_index_of_mode(other), 0) << other;
  }
}

}  // namespace
}  // namespace pravex
