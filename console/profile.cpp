/*
 * Reads a profile document, writes one, and rewrites paths between literal folders and %NAME%
 * form. read_profile parses the whole text, checks the top-level keys, version and items list,
 * then passes each item to read_item, which runs the small readers below; the first message any of
 * them returns stops the read, and no profile is returned. write_profile builds each item as
 * ordered JSON but assembles the outer text by hand so that each item sits on one line.
 * expand_variables and portable_path both resolve names through variable_value, so the
 * program-folder variables always mean the 64-bit folders.
 */
#include "console/profile.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/gbk_text.h"
#include "console/console_app.h"
#include "tasks/layer_string.h"

namespace pravex {

namespace {

using Json = nlohmann::json;

// The variables a 32-bit process sees redirected, and the names that give the 64-bit folders.
struct Redirected {
  // Upper case, because variable_value compares the upper-cased name it is asked for against this.
  const char* name;
  // Looked up first; only when it is unset is the asked name looked up as given.
  const char* native;
};
constexpr Redirected kRedirected[] = {{"PROGRAMFILES", "ProgramW6432"},
                                      {"COMMONPROGRAMFILES", "CommonProgramW6432"}};

// Known folders that --portable writes back, in the order they are tried when equally long.
constexpr const char* kPortableFolders[] = {"ProgramFiles", "ProgramFiles(x86)", "SystemRoot",  "ProgramData",
                                            "LOCALAPPDATA", "APPDATA",           "USERPROFILE", "PUBLIC",
                                            "SystemDrive"};

// For ProgramFiles or CommonProgramFiles in any case, the native name is tried first, e.g.
// "programfiles" asks for ProgramW6432 and returns "C:\Program Files" even where ProgramFiles
// names the x86 folder; every other name goes to lookup unchanged.
std::optional<std::string> variable_value(const std::string& name, const VariableLookup& lookup) {
  const std::string upper = upper_ascii(name);
  for (const Redirected& redirected : kRedirected)
    if (upper == redirected.name)
      if (std::optional<std::string> native = lookup(redirected.native)) return native;
  return lookup(name);
}

// Line and column (from 1) of a byte offset, for the reader's messages.
std::string place_of(const std::string& text, std::size_t offset) {
  // An offset past the end is treated as the end of the text, so the count and rfind below stay in
  // range.
  offset = std::min(offset, text.size());
  const std::size_t line =
      1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
  // The last line break before the offset's own character; for "a\nbc" offset 3 that is index 1,
  // so the column is 3 - 1 = 2.
  const std::size_t line_start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
  const std::size_t column =
      line_start == std::string::npos || offset == 0 ? offset + 1 : offset - line_start;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The only keys an item may carry; any other key makes the whole profile fail.
const char* const kItemKeys[] = {"path",         "dep",  "admin", "noScaling",
                                 "blockNetwork", "mode", "scope", "ensure"};

// Unknown keys are reported before a missing path, so an item with both problems names the unknown
// key.
std::string check_item_keys(const Json& item, const std::string& where) {
  for (const auto& [key, value] : item.items())
    if (std::find(std::begin(kItemKeys), std::end(kItemKeys), key) == std::end(kItemKeys))
      return where + ": unknown key \"" + key + "\"";
  if (!item.contains("path")) return where + ": \"path\" is missing";
  return {};
}

// Returns an empty text on success, like each reader here. An absent key leaves the flag at its
// default, and a present one must be a JSON boolean: "dep": "yes" is refused.
std::string read_flag(const Json& item, const char* key, bool& flag, const std::string& where) {
  if (!item.contains(key)) return {};
  if (!item[key].is_boolean()) return where + ": \"" + key + "\" must be true or false";
  flag = item[key].get<bool>();
  return {};
}

// The two texts are matched exactly and with case; any other value, including true or false, is
// refused, e.g. "scope": "machine".
std::string read_choice(const Json& item, const char* key, const char* yes, const char* no, bool& flag,
                        const std::string& where) {
  if (!item.contains(key)) return {};
  const Json& value = item[key];
  if (value.is_string() && value.get<std::string>() == yes) {
    flag = true;
  } else if (value.is_string() && value.get<std::string>() == no) {
    flag = false;
  } else {
    return where + ": \"" + key + "\" must be \"" + yes + "\" or \"" + no + "\"";
  }
  return {};
}

// A missing or null mode leaves compat_index at 0. A text goes to compat_index_of_mode, and a
// negative answer means the token is unknown.
std::string read_mode(const Json& item, int& compat_index, const std::string& where) {
  if (!item.contains("mode") || item["mode"].is_null()) return {};
  if (!item["mode"].is_string()) return where + ": \"mode\" must be a mode token or null";
  compat_index = compat_index_of_mode(item["mode"].get<std::string>());
  if (compat_index < 0) return where + ": unknown mode \"" + item["mode"].get<std::string>() + "\"";
  return {};
}

// Checks run in a fixed order: object, keys, path type, blank path, representable path, then the
// fields. That order decides which message an item with several faults gets.
std::string read_item(const Json& item, const std::string& where, const PathCheck& representable,
                      ProfileItem& read) {
  if (!item.is_object()) return where + ": an item must be an object";
  if (std::string error = check_item_keys(item, where); !error.empty()) return error;
  if (!item["path"].is_string()) return where + ": \"path\" must be a text";
  read.path = item["path"].get<std::string>();
  // Only blank paths are refused; the stored path keeps any surrounding blanks.
  if (trim_blanks(read.path).empty()) return where + ": \"path\" is empty";
  if (!representable(read.path)) return where + ": the path cannot be written in the GBK code page";
  // Every reader in the list runs before the loop, so the fields of read are filled even when one
  // fails. The message reported is the first in list order, from dep through ensure.
  for (const std::string& error :
       {read_flag(item, "dep", read.dep, where), read_flag(item, "admin", read.admin, where),
        read_flag(item, "noScaling", read.no_scaling, where),
        read_flag(item, "blockNetwork", read.block_network, where), read_mode(item, read.compat_index, where),
        read_choice(item, "scope", "allUsers", "user", read.all_users, where),
        read_choice(item, "ensure", "present", "absent", read.present, where)})
    if (!error.empty()) return error;
  return {};
}

ProfileRead failed(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

// Compares every field; the round-trip tests depend on this to compare read items with written
// ones.
bool ProfileItem::operator==(const ProfileItem& other) const {
  return path == other.path && dep == other.dep && admin == other.admin && no_scaling == other.no_scaling &&
         block_network == other.block_network && compat_index == other.compat_index &&
         all_users == other.all_users && present == other.present;
}

ProfileRead read_profile(const std::string& text, const PathCheck& representable) {
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::parse_error& error) {
    // The library's byte position counts from 1, and subtracting one gives the zero-based offset
    // place_of takes. A byte of 0 stays 0 so the unsigned subtraction cannot wrap.
    return failed("malformed profile at " + place_of(text, error.byte == 0 ? 0 : error.byte - 1));
  }
  if (!document.is_object()) return failed("the profile must be an object");
  // A "$schema" key is accepted and otherwise ignored.
  for (const auto& [key, value] : document.items())
    if (key != "version" && key != "items" && key != "$schema") return failed("unknown key \"" + key + "\"");
  // A missing version gets the same message as a wrong one.
  if (!document.contains("version") || document["version"] != 1) return failed("\"version\" must be 1");
  if (!document.contains("items") || !document["items"].is_array()) return failed("\"items\" must be a list");
  Profile profile;
  // Items are numbered from 1 in messages, and the first bad item ends the read with no items
  // returned.
  for (std::size_t i = 0; i < document["items"].size(); ++i) {
    ProfileItem item;
    const std::string where = "item " + std::to_string(i + 1);
    if (std::string error = read_item(document["items"][i], where, representable, item); !error.empty())
      return failed(error);
    profile.items.push_back(item);
  }
  return {profile, {}};
}

// Each item is written with all eight keys, whatever its values.
std::string write_profile(const Profile& profile) {
  // Keys in the order a person reads them, so that two exports of one machine compare line by line.
  using Ordered = nlohmann::ordered_json;
  Ordered items = Ordered::array();
  for (const ProfileItem& item : profile.items) {
    Ordered entry = Ordered::object();
    entry["path"] = item.path;
    entry["dep"] = item.dep;
    entry["admin"] = item.admin;
    entry["noScaling"] = item.no_scaling;
    entry["blockNetwork"] = item.block_network;
    // A compat_index of 0 or below is written as null; a positive one as its token, e.g. 8 as
    // "WIN8RTM".
    entry["mode"] =
        item.compat_index > 0 ? Ordered(std::string(compat_token(item.compat_index))) : Ordered(nullptr);
    entry["scope"] = item.all_users ? "allUsers" : "user";
    entry["ensure"] = item.present ? "present" : "absent";
    items.push_back(entry);
  }
  // One item a line: a hand-made change shows as one changed line.
  std::string text = "{\n  \"version\": 1,\n  \"items\": [";
  for (std::size_t i = 0; i < items.size(); ++i) {
    text += i == 0 ? "\n" : ",\n";
    // Dumped with no indent, so one item is one line. Invalid UTF-8 in a path is replaced rather
    // than thrown on.
    text += "    " + items[i].dump(-1, ' ', false, Ordered::error_handler_t::replace);
  }
  // An empty list is closed on its own line as "[]", so write_profile({}) is four lines.
  text += items.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return text;
}

// Each pair of % encloses a name; the text between pairs is copied as it is. For
// "%SystemDrive%\%USERPROFILE%" the result is "C:" + "\" + "C:\Users\a".
std::optional<std::string> expand_variables(const std::string& path, const VariableLookup& lookup) {
  std::string expanded;
  std::size_t pos = 0;
  while (pos < path.size()) {
    const std::size_t open = path.find('%', pos);
    if (open == std::string::npos) break;
    const std::size_t close = path.find('%', open + 1);
    // A lone %, as in "C:\100%\a.exe", makes the whole expansion fail.
    if (close == std::string::npos) return std::nullopt;
    const std::optional<std::string> value = variable_value(path.substr(open + 1, close - open - 1), lookup);
    // An unset variable fails, and so does "%%", whose empty name is refused even if a value came
    // back for it.
    if (!value || close == open + 1) return std::nullopt;
    expanded += path.substr(pos, open - pos) + *value;
    pos = close + 1;
  }
  // Text after the last pair, or the whole path when it holds no %, is appended unchanged.
  return expanded + path.substr(std::min(pos, path.size()));
}

// Each known folder is resolved through variable_value and kept only if it is longer than the best
// so far, starts the path without regard to case, and ends at a backslash or at the end of the
// path. Because a folder must be strictly longer to win, the earlier folder in the list wins a
// tie.
std::string portable_path(const std::string& path, const VariableLookup& lookup) {
  std::string best_name;
  std::size_t best_length = 0;
  for (const char* name : kPortableFolders) {
    const std::optional<std::string> folder = variable_value(name, lookup);
    // Unset or empty folders are skipped, as are folders no longer than the best match or longer
    // than the path.
    if (!folder || folder->empty() || folder->size() <= best_length || folder->size() > path.size()) continue;
    const bool at_start = upper_ascii(path.substr(0, folder->size())) == upper_ascii(*folder);
    // Stops a folder matching part of a name: "C:\Users\a" does not fit "C:\Users\ab\x.exe", so
    // SystemDrive "C:" wins there.
    const bool whole_folder = path.size() == folder->size() || path[folder->size()] == '\\';
    if (at_start && whole_folder) {
      best_name = name;
      best_length = folder->size();
    }
  }
  if (best_name.empty()) return path;
  // The variable is written as spelled in kPortableFolders, and the rest of the path keeps its own
  // case.
  return "%" + best_name + "%" + path.substr(best_length);
}

}  // namespace pravex
