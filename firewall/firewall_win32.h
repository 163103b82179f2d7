// Windows Firewall rules through netsh, the firewall's state, the hidden command runner and the
// elevated launcher.
#pragma once

#include <optional>
#include <string>

#include "base/win32_handles.h"

namespace pravex {

// Long enough for netsh on a busy machine; a command still running after it counts as failed.
inline constexpr unsigned long kCommandTimeoutMs = 15000;

// Starts the command line hidden (the first token names the program, looked up in the tool's own
// directory first) and waits at most 1000 ms for it to become idle; never waits for its end.
bool run_hidden(const std::string& command_line);

// Starts the command line hidden and waits for its end, at most timeout_ms, dispatching the thread's
// messages meanwhile so the window keeps painting. Answers the exit code; nothing when the command
// could not start, did not end in time (it is then ended), the wait was asked to quit, or another
// wait of this kind is already under way (a second one from the message pump starts nothing).
std::optional<unsigned long> run_hidden_exit_code(const std::string& command_line,
                                                  unsigned long timeout_ms = kCommandTimeoutMs);

// run_hidden_exit_code answered exit code 0.
bool run_hidden_and_wait(const std::string& command_line, unsigned long timeout_ms = kCommandTimeoutMs);

// Adds an outbound block rule named rule_name for the program; true only when netsh ended with 0.
// A path that no program can have (empty, with '"', ending in '\') starts nothing and gives false.
bool add_block_rule(const std::string& rule_name, const std::string& program_path);

// Deletes every outbound rule of that name; true only when netsh ended with 0.
bool delete_block_rule(const std::string& rule_name);

// "FirewallEnabled" of the current profile, read through the late-bound "HNetCfg.FwMgr" object;
// false when any step fails.
bool firewall_enabled();

// "cmd /c net start mpssvc" (or stop); true only when the command ended with 0.
bool firewall_service(bool start);

struct ElevatedStart {
  bool started = false;
  UniqueHandle process;  // may be empty even when started (the shell handed the file to a running program)
};

// Starts path with the verb "runas" (or the tool itself when use_path is false). With use_path an
// empty or all-blank path is refused and nothing is started.
ElevatedStart start_elevated(const std::string& path, bool use_path, const std::string& parameters);

// start_elevated without keeping the process: true when the shell started it.
bool run_elevated(const std::string& path, bool use_path, const std::string& parameters);

}  // namespace pravex
