#include "firewall/firewall_win32.h"

#include <shellapi.h>

#include <vector>

#include "base/gbk_text.h"
#include "firewall/netsh_commands.h"

namespace pravex {

namespace {

bool g_waiting_for_command = false;

// CreateProcessA may write into the command line, so it gets a copy of its own.
UniqueHandle start_hidden(const std::string& command_line) {
  std::vector<char> writable(command_line.begin(), command_line.end());
  writable.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
    return UniqueHandle();
  }
  ::CloseHandle(info.hThread);
  return UniqueHandle(info.hProcess);
}

// Dispatches what is queued; false when the queue held WM_QUIT, which is posted again for the
// real message loop.
bool dispatch_queued_messages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return true;
}

// True when the process ended within the bound.
bool wait_dispatching(HANDLE process, unsigned long timeout_ms) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (!dispatch_queued_messages()) return false;
    const DWORD elapsed = ::GetTickCount() - start;  // unsigned: right across the counter's wrap
    const DWORD remaining = elapsed >= timeout_ms ? 0 : timeout_ms - elapsed;
    const DWORD woken =
        ::MsgWaitForMultipleObjectsEx(1, &process, remaining, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0) return true;
    if (woken != WAIT_OBJECT_0 + 1) return false;
  }
}

class WaitMark {
 public:
  WaitMark() { g_waiting_for_command = true; }
  ~WaitMark() { g_waiting_for_command = false; }
  WaitMark(const WaitMark&) = delete;
  WaitMark& operator=(const WaitMark&) = delete;
};

std::string own_executable_path() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

}  // namespace

bool run_hidden(const std::string& command_line) {
  const UniqueHandle process = start_hidden(command_line);
  if (!process) return false;
  ::WaitForInputIdle(process.get(), 1000);
  return true;
}

std::optional<unsigned long> run_hidden_exit_code(const std::string& command_line, unsigned long timeout_ms) {
  if (g_waiting_for_command) return std::nullopt;
  const WaitMark mark;
  const UniqueHandle process = start_hidden(command_line);
  if (!process) return std::nullopt;
  if (!wait_dispatching(process.get(), timeout_ms)) {
    // A command that outlives its bound would later change the firewall behind a reported failure.
    ::TerminateProcess(process.get(), ERROR_TIMEOUT);
    return std::nullopt;
  }
  DWORD exit_code = 0;
  if (!::GetExitCodeProcess(process.get(), &exit_code)) return std::nullopt;
  return exit_code;
}

bool run_hidden_and_wait(const std::string& command_line, unsigned long timeout_ms) {
  const std::optional<unsigned long> exit_code = run_hidden_exit_code(command_line, timeout_ms);
  return exit_code && *exit_code == 0;
}

bool add_block_rule(const std::string& rule_name, const std::string& program_path) {
  const std::string command = add_rule_command(rule_name, program_path);
  return !command.empty() && run_hidden_and_wait(command);
}

bool delete_block_rule(const std::string& rule_name) {
  return run_hidden_and_wait(delete_rule_command(rule_name));
}

bool firewall_service(bool start) { return run_hidden_and_wait(firewall_service_command(start)); }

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
  result.started = ::ShellExecuteExA(&info) != FALSE;
  if (result.started) result.process.reset(info.hProcess);
  return result;
}

bool run_elevated(const std::string& path, bool use_path, const std::string& parameters) {
  return start_elevated(path, use_path, parameters).started;
}

}  // namespace pravex
