// Commands of the system directory, started hidden inside a job and waited for.
#include <vector>

#include "firewall/firewall_win32.h"
#include "firewall/message_wait_win32.h"
#include "registry/registry_views_win32.h"

namespace pravex {

namespace {

bool g_waiting_for_command = false;

class WaitMark {
 public:
  WaitMark() { g_waiting_for_command = true; }
  ~WaitMark() { g_waiting_for_command = false; }
  WaitMark(const WaitMark&) = delete;
  WaitMark& operator=(const WaitMark&) = delete;
};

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

// A job whose last handle, when closed, ends every process still in it.
UniqueHandle make_kill_on_close_job() {
  UniqueHandle job(::CreateJobObjectA(nullptr, nullptr));
  if (!job) return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    job.reset();
  }
  return job;
}

// A WOW64 process would otherwise be sent to the 32-bit system directory; it uses the 64-bit one,
// like its registry writes, and only for the length of the start.
bool create_process(const std::string& program, const std::string& command_line, DWORD flags,
                    PROCESS_INFORMATION& info) {
  // CreateProcessA may write into the command line, so each start gets a copy of its own.
  std::vector<char> writable(command_line.begin(), command_line.end());
  writable.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  const bool switch_view = current_registry_access().switch_fs_redirection;
  void* saved = nullptr;
  const bool switched = switch_view && disable_fs_redirection(&saved);
  const bool created = ::CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, FALSE,
                                        CREATE_SUSPENDED | flags, nullptr, nullptr, &startup, &info) != FALSE;
  if (switched) revert_fs_redirection(saved);
  return created;
}

struct StartedCommand {
  UniqueHandle job;  // closing it ends whatever of the command's tree still runs
  UniqueHandle process;
};

// Starts suspended, so that the command is in the job before it can start anything of its own.
bool start_in_job(const std::string& program, const std::string& command_line, StartedCommand& started) {
  UniqueHandle job = make_kill_on_close_job();
  if (!job) return false;
  PROCESS_INFORMATION info = {};
  // Before Windows 8 a process in a job cannot join a second one, so the command first leaves the
  // tool's own job where that job allows it; otherwise it starts plainly and must join ours below.
  if (!create_process(program, command_line, CREATE_BREAKAWAY_FROM_JOB, info) &&
      !create_process(program, command_line, 0, info)) {
    return false;
  }
  UniqueHandle process(info.hProcess);
  const UniqueHandle thread(info.hThread);
  // Outside a job that allows it, a process cannot join a second job before Windows 8; the
  // command is then not started at all, since it could not be ended with its children.
  if (!::AssignProcessToJobObject(job.get(), process.get())) {
    ::TerminateProcess(process.get(), ERROR_ACCESS_DENIED);
    return false;
  }
  ::ResumeThread(thread.get());
  started.job = std::move(job);
  started.process = std::move(process);
  return true;
}

}  // namespace

WaitOutcome wait_dispatching(HANDLE handle, unsigned long timeout_ms) {
  const DWORD start = ::GetTickCount();
  const DWORD count = handle ? 1 : 0;
  for (;;) {
    if (!dispatch_queued_messages()) return WaitOutcome::Quit;
    // A dispatched message may have held a modal loop past the bound: what ended meanwhile counts.
    if (handle && ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0) return WaitOutcome::Signalled;
    const DWORD elapsed = ::GetTickCount() - start;  // unsigned: right across the counter's wrap
    if (elapsed >= timeout_ms) return WaitOutcome::TimedOut;
    const DWORD woken = ::MsgWaitForMultipleObjectsEx(count, handle ? &handle : nullptr, timeout_ms - elapsed,
                                                      QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (handle && woken == WAIT_OBJECT_0) return WaitOutcome::Signalled;
    if (woken == WAIT_TIMEOUT) return WaitOutcome::TimedOut;
    if (woken != WAIT_OBJECT_0 + count) return WaitOutcome::TimedOut;  // a failed wait ends it too
  }
}

std::string system_program_path(const char* file_name) {
  char directory[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryA(directory, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::string path(directory, length);
  if (path.back() != '\\') path += '\\';
  return path + file_name;
}

std::optional<unsigned long> run_system_command(const char* program_file, const std::string& command_line,
                                                unsigned long timeout_ms) {
  if (g_waiting_for_command) return std::nullopt;
  const WaitMark mark;
  const std::string program = system_program_path(program_file);
  if (program.empty()) return std::nullopt;
  StartedCommand command;
  if (!start_in_job(program, command_line, command)) return std::nullopt;
  if (wait_dispatching(command.process.get(), timeout_ms) != WaitOutcome::Signalled) {
    // A command that outlives its bound would later change the firewall behind a reported failure;
    // its whole tree goes, not only the process started here.
    ::TerminateJobObject(command.job.get(), ERROR_TIMEOUT);
    return std::nullopt;
  }
  DWORD exit_code = 0;
  if (!::GetExitCodeProcess(command.process.get(), &exit_code)) return std::nullopt;
  return exit_code;
}

}  // namespace pravex
