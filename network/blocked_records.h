// Which name a program is blocked under, from the records the tool keeps: each record's name and,
// where the tool stored it, the program it blocks. Pure logic, tested natively.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pravex {

// The tool's own memory of which program each record blocks: one value per rule name under this
// subkey of the record key, holding the program's full path. Records from before it have none.
inline constexpr const char* kRecordProgramsKey = "SOFTWARE\\Qvmt\\Programs\\";

struct BlockedRecord {
  std::string name;
  std::optional<std::string> program;  // nothing for a record written without it
};

struct BlockChoice {
  bool already_blocked = false;
  std::string name;  // the record's name when already blocked, else the name to block under
};

// The name of the n-th alternative for a program whose rule name another program holds:
// "<rule name>(<file name>)" for n = 1, then "<rule name>(<file name>,<n>)"; blanks removed and the
// result cleaned like every rule name.
std::string alternative_rule_name(const std::string& rule_name, const std::string& program_path, int n);

// The same program (same path, letter case ignored) already recorded: already blocked. Otherwise
// the first of rule_name and its alternatives that no record holds (names compared as the registry
// does, letter case ignored). A record of that name without a program counts as this program, as
// before programs were recorded. Nothing when every alternative is taken.
std::optional<BlockChoice> choose_block_name(const std::vector<BlockedRecord>& records,
                                             const std::string& rule_name, const std::string& program_path);

}  // namespace pravex
