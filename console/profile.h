// The profile: the state Pravex should give a machine, as a JSON document that administrators write
// and `pravexc export` produces. Reading refuses anything it does not know, naming where it is, so
// that a bad profile changes nothing. Texts are UTF-8.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pravex {

struct ProfileItem {
  std::string path;
  bool dep = false;
  bool admin = false;
  bool no_scaling = false;
  bool block_network = false;
  int compat_index = 0;  // 0: no mode ("mode": null)
  bool all_users = false;
  bool present = true;  // "ensure": "present" or "absent"
  bool operator==(const ProfileItem& other) const;
};

struct Profile {
  std::vector<ProfileItem> items;
};

struct ProfileRead {
  std::optional<Profile> profile;
  std::string error;  // where and what, when there is no profile
};

// Whether the tool can name a path (the ANSI code page holds it); the reader asks this of every path.
using PathCheck = std::function<bool(const std::string& path)>;

ProfileRead read_profile(const std::string& text, const PathCheck& representable);

// The document for these items, keys in a fixed order, ending in a line break.
std::string write_profile(const Profile& profile);

// A variable's value; nothing when it is not set.
using VariableLookup = std::function<std::optional<std::string>(const std::string& name)>;

// %NAME% replaced by the variable's value, as a 64-bit program on 64-bit Windows sees it: the program
// folders are the 64-bit ones (ProgramW6432, CommonProgramW6432) even in a 32-bit process. Nothing
// when a variable is not set or a % has no partner.
std::optional<std::string> expand_variables(const std::string& path, const VariableLookup& lookup);

// The path with a known folder at its start written back as its variable, for a profile that serves
// other machines; the path unchanged when none fits. The longest folder wins; letters compare
// without case.
std::string portable_path(const std::string& path, const VariableLookup& lookup);

}  // namespace pravex
