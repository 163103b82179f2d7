// The netsh command lines over any rule name and program path: a line the builders accept splits,
// as the C runtime and CommandLineToArgvW split it, into exactly the fixed words plus one name and
// one program argument, holding exactly the values given. No quote or second argument escapes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/gbk_text.h"
#include "firewall/netsh_commands.h"
#include "fuzz/fuzz_checks.h"

namespace {

// The arguments of a command line, split by the rules of CommandLineToArgvW and the C runtime
// (2008 and later), over GBK characters: Windows turns the line into UTF-16 first, so a double-byte
// character is one unit whatever its trail byte is.
std::vector<std::string> split_arguments(std::string_view line) {
  const auto units = fuzz::gbk_characters(line);
  std::vector<std::string> arguments;
  std::string current;
  bool in_argument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < units.size();) {
    const std::string_view unit = units[i];
    if (!quoted && (unit == " " || unit == "\t")) {
      if (in_argument) arguments.push_back(current);
      current.clear();
      in_argument = false;
      ++i;
      continue;
    }
    in_argument = true;
    if (unit == "\\") {
      std::size_t backslashes = 0;
      while (i < units.size() && units[i] == "\\") ++backslashes, ++i;
      if (i < units.size() && units[i] == "\"") {
        current.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          current += '"';
          ++i;
        }
      } else {
        current.append(backslashes, '\\');
      }
      continue;
    }
    if (unit == "\"") {
      if (quoted && i + 1 < units.size() && units[i + 1] == "\"") {
        current += '"';  // "" inside quotes is one literal quote
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    current += unit;
    ++i;
  }
  if (in_argument) arguments.push_back(current);
  return arguments;
}

void check_rule_command(const std::string& line, const char* verb, const std::string& rule_name) {
  if (line.empty()) return;
  const std::vector<std::string> expected = {
      "netsh",  "advfirewall", "firewall", verb, "rule", "name=" + pravex::netsh_rule_name(rule_name),
      "dir=out"};
  FUZZ_CHECK(split_arguments(line) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string rule_name = input.ConsumeRandomLengthString(64);
  const std::string path = input.ConsumeRemainingBytesAsString();

  const std::string netsh_name = pravex::netsh_rule_name(rule_name);
  (void)pravex::is_every_rule_name(rule_name);
  (void)pravex::rule_name_for(rule_name, path);

  const std::string add = pravex::add_rule_command(rule_name, path);
  if (!add.empty()) {
    const std::vector<std::string> expected = {
        "netsh",   "advfirewall",     "firewall",    "add", "rule", "name=" + netsh_name,
        "dir=out", "program=" + path, "action=block"};
    FUZZ_CHECK(split_arguments(add) == expected);
    FUZZ_CHECK(pravex::is_well_formed_gbk(add));
  }
  check_rule_command(pravex::delete_rule_command(rule_name), "delete", rule_name);
  check_rule_command(pravex::query_rule_command(rule_name), "show", rule_name);
  // A rule name the builders accept is sent whole apart from quotes and trailing backslashes.
  if (!pravex::delete_rule_command(rule_name).empty()) FUZZ_CHECK(pravex::is_well_formed_gbk(netsh_name));
  return 0;
}
