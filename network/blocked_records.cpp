/*
 * Picks the rule name a program is blocked under, from the stored records. A record whose program
 * matches the path wins first and means already blocked. Otherwise rule_name and then its numbered
 * alternatives are tried in order, until one turns up that no record holds, or that a record
 * without a program holds. Names and paths are compared after upper_ascii, so letter case never
 * tells two apart.
 */
#include "network/blocked_records.h"

#include "base/gbk_text.h"
#include "firewall/netsh_commands.h"

namespace pravex {

namespace {

// Enough for any number of copies of one program a user would block.
constexpr int kMostAlternatives = 1000;

bool same_text_ignoring_case(const std::string& a, const std::string& b) {
  return upper_ascii(a) == upper_ascii(b);
}

const BlockedRecord* record_named(const std::vector<BlockedRecord>& records, const std::string& name) {
  for (const BlockedRecord& record : records) {
    if (same_text_ignoring_case(record.name, name)) return &record;
  }
  return nullptr;
}

}  // namespace

std::string alternative_rule_name(const std::string& rule_name, const std::string& program_path, int n) {
  const std::string file_name = program_path.substr(file_name_start(program_path));
  const std::string number = n > 1 ? "," + decimal_text(n) : std::string();
  return clean_rule_name(remove_blanks(rule_name + "(" + file_name + number + ")"));
}

std::optional<BlockChoice> choose_block_name(const std::vector<BlockedRecord>& records,
                                             const std::string& rule_name, const std::string& program_path) {
  // The path check runs over every record before any name is tried, so a program already blocked
  // under an alternative name is still found.
  for (const BlockedRecord& record : records) {
    if (record.program && same_text_ignoring_case(*record.program, program_path)) {
      return BlockChoice{true, record.name};
    }
  }
  // n = 0 is rule_name itself, so at most 1001 names are tried: Demo, then Demo(demo.exe), then
  // Demo(demo.exe,2) and so on.
  for (int n = 0; n <= kMostAlternatives; ++n) {
    const std::string name = n == 0 ? rule_name : alternative_rule_name(rule_name, program_path, n);
    const BlockedRecord* held = record_named(records, name);
    if (!held) return BlockChoice{false, name};
    if (!held->program) return BlockChoice{true, held->name};
  }
  return std::nullopt;
}

}  // namespace pravex
