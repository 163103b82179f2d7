// Windows Firewall rules through netsh, the firewall's state, the hidden command runner and the
// elevated launcher.
#pragma once

#include <oaidl.h>

#include <functional>
#include <optional>
#include <string>

#include "base/win32_handles.h"

namespace pravex {

// Long enough for netsh on a busy machine; a command still running after it counts as failed.
inline constexpr unsigned long kCommandTimeoutMs = 15000;

// The full path of a program in the system directory ("C:\Windows\system32\netsh.exe"); empty when
// the system will not name its directory.
std::string system_program_path(const char* file_name);

// Starts the program of the system directory hidden, with command_line as its command line, inside a
// job that ends it and everything it starts; waits for its end, at most timeout_ms, dispatching the
// thread's messages meanwhile so the window keeps painting. A WOW64 process starts it from the
// 64-bit system directory, the view its registry writes use. Answers the exit code; nothing when the
// program could not start, did not end in time (it is then ended with its children), the wait was
// asked to quit, or another wait of this kind is already under way (a second one from the message
// pump starts nothing).
std::optional<unsigned long> run_system_command(const char* program_file, const std::string& command_line,
                                                unsigned long timeout_ms = kCommandTimeoutMs);

// Adds an outbound block rule named rule_name for the program; true only when netsh ended with 0.
// A path that no program can have (empty, with '"', ending in '\'), and a name that netsh would read
// as every rule, start nothing and give false.
bool add_block_rule(const std::string& rule_name, const std::string& program_path);

// Deletes every outbound rule of that name; true only when netsh ended with 0. A name that netsh
// would read as every rule starts nothing and gives false.
bool delete_block_rule(const std::string& rule_name);

// Deletes the outbound rules of that name for that program only; with an empty path (a record that
// does not say which program it blocks), every outbound rule of that name, as delete_block_rule.
bool delete_program_block_rule(const std::string& rule_name, const std::string& program_path);

// Asks netsh whether an outbound rule of that name exists: true when it ended with 0, false when with
// 1 (no rule matched); nothing when it could not answer (not started, timed out, another code) or for
// a name that netsh would read as every rule.
std::optional<bool> block_rule_exists(const std::string& rule_name);

// "FirewallEnabled" of the current profile, read through the late-bound "HNetCfg.FwMgr" object;
// false when any step fails.
bool firewall_enabled();

// The same read on a given manager object: its "LocalPolicy", that one's "CurrentProfile", and that
// one's "FirewallEnabled", each a property get by name.
bool firewall_enabled(IDispatch* manager);

// Starts (or stops) the firewall service "mpssvc" through the service control manager, with no
// command shell; a start waits, dispatching messages, until the service runs. True when it runs (or
// has stopped).
bool firewall_service(bool start);

// The same through `control` (control_service in the product): the service's name and the start
// or stop go to it, and its answer is the answer.
using ServiceControl = std::function<bool(const char* service_name, bool start)>;
bool firewall_service(bool start, const ServiceControl& control);

// The same for any service, by name; for the tests.
bool control_service(const char* service_name, bool start, unsigned long timeout_ms = kCommandTimeoutMs);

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
