/*
 * Turns firewall requests into netsh command lines, runs them with run_system_command and judges
 * success by netsh's exit code. Also starts programs elevated through the shell. Each rule
 * function refuses a name that is_every_rule_name flags before any command is built. A builder can
 * also refuse by returning an empty line, which run_netsh treats as a command that was never
 * started.
 */
#include "firewall/firewall_win32.h"

#include <shellapi.h>

#include "base/gbk_text.h"
#include "firewall/netsh_commands.h"

namespace pravex {

namespace {

// Doubles the buffer until GetModuleFileNameA returns a length below its size, because a length
// equal to the size means a cut path; for example, a 300-character path fails at 260 and fits at
// 520.
std::string own_executable_path() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

// An empty command line is a command the builders refused: nothing is started for it.
std::optional<unsigned long> run_netsh(const std::string& command_line) {
  if (command_line.empty()) return std::nullopt;
  return run_system_command("netsh.exe", command_line);
}

bool netsh_succeeds(const std::string& command_line) {
  const std::optional<unsigned long> exit_code = run_netsh(command_line);
  return exit_code && *exit_code == 0;
}

}  // namespace

bool add_block_rule(const std::string& rule_name, const std::string& program_path) {
  if (is_every_rule_name(rule_name)) return false;
  return netsh_succeeds(add_rule_command(rule_name, program_path));
}

bool delete_block_rule(const std::string& rule_name) {
  // "name=all" would remove every outbound rule on the machine.
  if (is_every_rule_name(rule_name)) return false;
  return netsh_succeeds(delete_rule_command(rule_name));
}

bool delete_program_block_rule(const std::string& rule_name, const std::string& program_path) {
  if (program_path.empty()) return delete_block_rule(rule_name);
  if (is_every_rule_name(rule_name)) return false;
  return netsh_succeeds(delete_program_rule_command(rule_name, program_path));
}

std::optional<bool> block_rule_exists(const std::string& rule_name) {
  if (is_every_rule_name(rule_name)) return std::nullopt;
  const std::optional<unsigned long> exit_code = run_netsh(query_rule_command(rule_name));
  // A code above 1 falls here, and so does -1, which arrives as the unsigned 0xFFFFFFFF.
  if (!exit_code || *exit_code > 1) return std::nullopt;
  return *exit_code == 0;
}

ElevatedStart start_elevated(const std::string& path, bool use_path, const std::string& parameters) {
  ElevatedStart result;
  // An unreadable shortcut leaves an empty path; starting the tool itself instead would surprise.
  if (use_path && trim_blanks(path).empty()) return result;
  const std::string file = use_path ? path : own_executable_path();
  if (file.empty()) return result;
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = "runas";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOWDEFAULT;
  // SEE_MASK_NOCLOSEPROCESS asks the shell for the process handle; it is kept only after a
  // successful call, and ElevatedStart then owns and closes it.
  result.started = ::ShellExecuteExA(&info) != FALSE;
  if (result.started) result.process.reset(info.hProcess);
  return result;
}

bool run_elevated(const std::string& path, bool use_path, const std::string& parameters) {
  return start_elevated(path, use_path, parameters).started;
}

}  // namespace pravex
