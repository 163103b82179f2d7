/*
 * Tests the firewall functions against a test netsh that logs each command line to the file named
 * by PRAVEX_NETSH_LOG and takes its exit code, delay and child behaviour from other environment
 * variables. FirewallTest gives each test a fresh directory and log. Each test checks both the
 * returned value and the exact logged lines, so a missing log file shows that nothing was started.
 * Hand-written fakes replace the automation manager, the service control and the INetFwPolicy2
 * getters. ElevatedStartTest copies a target program that records its own command line.
 */
#include "firewall/firewall_win32.h"

#include <gtest/gtest.h>
#include <oleauto.h>

#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "firewall/firewall_policy_win32.h"
#include "tests/fixtures/fixture_support_win32.h"

namespace pravex {
namespace {

using namespace fixtures;

// The test environment has put the stand-in netsh over the prefix's own system32\netsh.exe.
class FirewallTest : public testing::Test {
 protected:
  void SetUp() override { end_started_programs_with_this_process(); }

  std::string logged() const { return read_file(log_path); }

  const TempDirectory directory{"Pravex 防火墙 测试"};
  const std::string log_path = directory.path() + "netsh log.txt";
  // Members are built in declaration order, so the directory exists before log_path is formed and
  // each test logs into its own directory.
  const ScopedEnvironment log{"PRAVEX_NETSH_LOG", log_path};
};

// A path with blanks and non-ASCII characters must reach netsh quoted and intact; the expected
// line also shows the builder's double spaces between arguments.
TEST_F(FirewallTest, BlockRuleForAProgramUnderAFolderWithBlanks) {
  EXPECT_TRUE(add_block_rule("PravexDemoApp", "C:\\Program Files\\Pravex 演示\\demo app.exe"));
  EXPECT_EQ(logged(),
            "netsh advfirewall firewall add rule name=\"PravexDemoApp\"  dir=out  "
            "program=\"C:\\Program Files\\Pravex 演示\\demo app.exe\"  action=block\r\n");
}

TEST_F(FirewallTest, RefusedRuleIsAFailure) {
  // Every netsh call now ends with 1, so both functions must report failure, while each command is
  // still run and logged once.
  const ScopedEnvironment exit_code("PRAVEX_NETSH_EXIT", "1");
  EXPECT_FALSE(add_block_rule("Demo", "C:\\Tools\\demo.exe"));
  EXPECT_FALSE(delete_block_rule("Demo"));
  EXPECT_EQ(logged(),
            "netsh advfirewall firewall add rule name=\"Demo\"  dir=out  program=\"C:\\Tools\\demo.exe\"  "
            "action=block\r\n"
            "netsh advfirewall firewall delete rule name=\"Demo\"  dir=out\r\n");
}

TEST_F(FirewallTest, DeleteRule) {
  EXPECT_TRUE(delete_block_rule("Pravex演示"));
  EXPECT_EQ(logged(), "netsh advfirewall firewall delete rule name=\"Pravex演示\"  dir=out\r\n");
}

TEST_F(FirewallTest, RuleQueryAnswersByTheExitCode) {
  // An exit code of -1 arrives as 0xFFFFFFFF in the unsigned answer, so like 2 it gives no answer.
  const struct {
    const char* exit_code;
    std::optional<bool> exists;
  } cases[] = {{"0", true}, {"1", false}, {"2", std::nullopt}, {"-1", std::nullopt}};
  for (const auto& c : cases) {
    const ScopedEnvironment exit_code("PRAVEX_NETSH_EXIT_SHOW", c.exit_code);
    EXPECT_EQ(block_rule_exists("Pravex演示"), c.exists) << c.exit_code;
  }
  // The query is sent in every case, including those that give no answer; only how the exit code
  // is read differs.
  EXPECT_EQ(logged(),
            "netsh advfirewall firewall show rule name=\"Pravex演示\"  dir=out\r\n"
            "netsh advfirewall firewall show rule name=\"Pravex演示\"  dir=out\r\n"
            "netsh advfirewall firewall show rule name=\"Pravex演示\"  dir=out\r\n"
            "netsh advfirewall firewall show rule name=\"Pravex演示\"  dir=out\r\n");
}

TEST_F(FirewallTest, NameNetshReadsAsEveryRuleIsNeverSent) {
  // Case, inner blanks and quotes do not hide the name: each one is refused before a command is
  // built, so no log file is ever created.
  for (const char* name : {"all", "ALL", "a l l", "\"all\""}) {
    EXPECT_FALSE(add_block_rule(name, "C:\\Tools\\demo.exe")) << name;
    EXPECT_FALSE(delete_block_rule(name)) << name;
    EXPECT_EQ(block_rule_exists(name), std::nullopt) << name;
  }
  EXPECT_FALSE(file_exists(log_path));
}

TEST_F(FirewallTest, PathNoProgramCanHaveStartsNothing) {
  EXPECT_FALSE(add_block_rule("Demo", ""));
  // An embedded quote could close the program value and add netsh arguments of its own; such a
  // path is refused before anything runs.
  EXPECT_FALSE(add_block_rule("Demo", "C:\\a\" action=allow \"b.exe"));
  EXPECT_FALSE(file_exists(log_path));
}

TEST_F(FirewallTest, ExitCodeIsAnswered) {
  const ScopedEnvironment exit_code("PRAVEX_NETSH_EXIT", "5");
  // The code 5 comes back unchanged; a program that is not in the system directory cannot start
  // and gives no code.
  EXPECT_EQ(run_system_command("netsh.exe", "netsh show"), std::optional<unsigned long>(5));
  EXPECT_EQ(run_system_command("no-such-program-pravex.exe", "no-such-program-pravex"), std::nullopt);
}

TEST_F(FirewallTest, ProgramsAreTakenFromTheSystemDirectory) {
  char directory[MAX_PATH] = {};
  ASSERT_GT(::GetSystemDirectoryA(directory, MAX_PATH), 0u);
  // The directory name has no trailing backslash here, so system_program_path must add exactly
  // one.
  EXPECT_EQ(system_program_path("netsh.exe"), std::string(directory) + "\\netsh.exe");
}

// A copy of the stand-in beside this test program, in the current directory, is never the one run.
TEST_F(FirewallTest, NetshBesideTheProgramOrInTheCurrentDirectoryIsNeverStarted) {
  // target_app.exe writes to PRAVEX_TARGET_LOG when it runs, so if the planted log is absent,
  // neither copy was started.
  const std::string planted_log = directory.path() + "planted.txt";
  const ScopedEnvironment planted("PRAVEX_TARGET_LOG", planted_log);
  const std::string beside = own_directory() + "netsh.exe";
  const std::string in_current = directory.path() + "netsh.exe";
  ASSERT_TRUE(::CopyFileA((own_directory() + "target_app.exe").c_str(), beside.c_str(), FALSE));
  ASSERT_TRUE(::CopyFileA((own_directory() + "target_app.exe").c_str(), in_current.c_str(), FALSE));
  char old_directory[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, old_directory);
  ::SetCurrentDirectoryA(directory.path().c_str());
  // The current directory is switched to the one holding a copy, and restored right after the
  // call, before any check.
  const bool deleted = delete_block_rule("Demo");
  ::SetCurrentDirectoryA(old_directory);
  ::DeleteFileA(beside.c_str());
  EXPECT_TRUE(deleted);
  EXPECT_EQ(logged(), "netsh advfirewall firewall delete rule name=\"Demo\"  dir=out\r\n");
  EXPECT_FALSE(file_exists(planted_log));
}

// Under WOW64 the 32-bit system directory holds another program: it must not be the one started.
TEST_F(FirewallTest, Wow64ProcessStartsNetshFromThe64BitSystemDirectory) {
  BOOL wow64 = FALSE;
  ::IsWow64Process(::GetCurrentProcess(), &wow64);
  // Only a 32-bit test on a 64-bit system has a separate syswow64 directory; anywhere else there
  // is nothing to prove.
  if (!wow64) GTEST_SKIP() << "no WOW64 here";
  char windows[MAX_PATH] = {};
  ::GetWindowsDirectoryA(windows, MAX_PATH);
  const std::string wow_netsh = std::string(windows) + "\\syswow64\\netsh.exe";
  const std::string kept = directory.path() + "syswow64 netsh.exe";
  const std::string planted_log = directory.path() + "planted.txt";
  const ScopedEnvironment planted("PRAVEX_TARGET_LOG", planted_log);
  ASSERT_TRUE(::CopyFileA(wow_netsh.c_str(), kept.c_str(), FALSE));
  // With the 32-bit netsh replaced by the target, a start that went through file system
  // redirection would run the target and leave its log.
  ASSERT_TRUE(::CopyFileA((own_directory() + "target_app.exe").c_str(), wow_netsh.c_str(), FALSE));
  // The real 32-bit netsh is copied back right after this call, before the checks.
  const bool deleted = delete_block_rule("Demo");
  ::CopyFileA(kept.c_str(), wow_netsh.c_str(), FALSE);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(logged(), "netsh advfirewall firewall delete rule name=\"Demo\"  dir=out\r\n");
  EXPECT_FALSE(file_exists(planted_log));
}

TEST_F(FirewallTest, CommandThatOutlivesItsBoundIsEndedAndFails) {
  const ScopedEnvironment delay("PRAVEX_NETSH_DELAY_MS", "60000");
  // A 300 ms bound against a 60 s delay: the wait times out, the job is terminated and no log is
  // ever written.
  EXPECT_EQ(run_system_command("netsh.exe", "netsh slow", 300), std::nullopt);
  EXPECT_FALSE(file_exists(log_path));
}

// The stand-in starts a child of its own; while both run, a WM_QUIT ends the wait, which must end
// the child too, not only the command it started from.
HANDLE g_child = nullptr;
// The file where the test netsh writes its child's process id; the timer callback polls it.
std::string g_child_pid_file;

// A thread timer callback, run by DispatchMessageA inside wait_dispatching. It does nothing until
// the id file has content. It then opens the child with SYNCHRONIZE only, which is enough for the
// final wait, stops the timer and posts WM_QUIT so the wait returns Quit.
void CALLBACK quit_once_child_runs(HWND, UINT, UINT_PTR timer, DWORD) {
  const std::string pid = read_file(g_child_pid_file);
  if (pid.empty() || g_child) return;
  g_child = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(text_to_integer(pid)));
  ::KillTimer(nullptr, timer);
  ::PostQuitMessage(0);
}

TEST_F(FirewallTest, EndedCommandTakesItsChildrenWithIt) {
  // The globals outlive each test; a handle left from an earlier run would make the callback skip.
  g_child = nullptr;
  g_child_pid_file = directory.path() + "child.txt";
  const ScopedEnvironment child("PRAVEX_NETSH_CHILD_PID_FILE", g_child_pid_file);
  const ScopedEnvironment delay("PRAVEX_NETSH_DELAY_MS", "60000");
  // A 100 ms timer with no window: its WM_TIMER is dispatched by the command's wait, not by the
  // test.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, quit_once_child_runs);
  ASSERT_NE(timer, 0u);
  // Quit ends the wait early, and run_system_command then terminates the whole job, so the child
  // ends although only the test netsh was started here.
  EXPECT_EQ(run_system_command("netsh.exe", "netsh slow", 60000), std::nullopt);
  ::KillTimer(nullptr, timer);
  MSG msg;
  // dispatch_queued_messages posts again the quit it took off the queue, so the test's own queue
  // must still hold it.
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  ASSERT_NE(g_child, nullptr);
  const UniqueHandle child_process(g_child);
  // The child must end well within the 60 s delay the test netsh was given; only the job's
  // termination explains that.
  EXPECT_EQ(::WaitForSingleObject(child_process.get(), 10000), WAIT_OBJECT_0);
}

// A message-only window whose handler the test chooses.
class MessageWindow {
 public:
  // The class is registered on each construction; a later registration fails, but the first class
  // stays, so the window is still created.
  explicit MessageWindow(std::function<void()> on_app_message) : on_app_message_(std::move(on_app_message)) {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = &MessageWindow::procedure;
    window_class.hInstance = ::GetModuleHandleA(nullptr);
    window_class.lpszClassName = "PravexWaitTestWindow";
    ::RegisterClassA(&window_class);
    // HWND_MESSAGE gives a message-only window that receives posted messages and is never shown;
    // the this pointer stored afterwards lets the static procedure find the object.
    window_ = ::CreateWindowExA(0, "PravexWaitTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                ::GetModuleHandleA(nullptr), nullptr);
    ::SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~MessageWindow() { ::DestroyWindow(window_); }
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;
  HWND get() const { return window_; }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Messages sent during CreateWindowExA arrive before the pointer is stored, so self is null
    // for them and they go to DefWindowProcA.
    auto* self = reinterpret_cast<MessageWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_APP && self) {
      self->on_app_message_();
      return 0;
    }
    return ::DefWindowProcA(window, message, wparam, lparam);
  }

  std::function<void()> on_app_message_;
  HWND window_ = nullptr;
};

// The posted WM_APP must be served from inside the netsh wait while the slow command still runs,
// and its nested delete must be refused by the wait mark, not started.
TEST_F(FirewallTest, WaitKeepsDispatchingMessagesAndStartsNoSecondCommand) {
  const ScopedEnvironment delay("PRAVEX_NETSH_DELAY_MS", "1500");
  int dispatched = 0;
  // Each flag starts as the opposite of the expected result, so a handler that never runs cannot
  // pass.
  bool command_had_ended = true;
  bool nested_result = true;
  MessageWindow window([&] {
    ++dispatched;
    command_had_ended = file_exists(log_path);
    nested_result = delete_block_rule("Nested");
  });
  ASSERT_NE(window.get(), nullptr);
  ASSERT_TRUE(::PostMessageA(window.get(), WM_APP, 0, 0));
  EXPECT_TRUE(add_block_rule("Demo", "C:\\Tools\\demo.exe"));
  // Exactly once: the wait dispatches the message and nothing posts it again.
  EXPECT_EQ(dispatched, 1);
  EXPECT_FALSE(command_had_ended);  // the message was served while netsh still ran
  EXPECT_FALSE(nested_result);
  // Only the outer command appears, because the nested delete returned before netsh could start.
  EXPECT_EQ(logged(),
            "netsh advfirewall firewall add rule name=\"Demo\"  dir=out  program=\"C:\\Tools\\demo.exe\"  "
            "action=block\r\n");
}

// A menu or dialog that holds its modal loop inside a dispatched message past the bound: netsh ended
// meanwhile, and its answer counts, not the time.
TEST_F(FirewallTest, CommandThatEndedWhileAMessageOutlivedTheBoundIsNoTimeout) {
  // The handler blocks for 2.5 s inside dispatch, past the 1 s bound, while the test netsh, given
  // no PRAVEX_NETSH_DELAY_MS here, ends.
  MessageWindow window([] { ::Sleep(2500); });
  ASSERT_NE(window.get(), nullptr);
  ASSERT_TRUE(::PostMessageA(window.get(), WM_APP, 0, 0));
  const std::string line =
      "netsh advfirewall firewall add rule name=\"Demo\"  dir=out  program=\"C:\\x.exe\"  action=block";
  // Trace: the first dispatch returns after about 2500 ms, and WaitForSingleObject(handle, 0) sees
  // the process ended before elapsed (2500 against 1000) is compared, so Signalled wins and the
  // code 0 is read.
  EXPECT_EQ(run_system_command("netsh.exe", line, 1000), std::optional<unsigned long>(0));
  EXPECT_EQ(logged(), line + "\r\n");
}

// The quit is posted before the call, so the first dispatch sees it, the wait gives up, the job
// ends the 60 s command, and the quit code 3 must remain for the real loop.
TEST_F(FirewallTest, QuitMessageEndsTheWaitAndIsKeptForTheMessageLoop) {
  const ScopedEnvironment delay("PRAVEX_NETSH_DELAY_MS", "60000");
  ::PostQuitMessage(3);
  EXPECT_FALSE(add_block_rule("Demo", "C:\\Tools\\demo.exe"));
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  // The quit posted again keeps its wParam, because dispatch_queued_messages passes it back to
  // PostQuitMessage.
  EXPECT_EQ(msg.wParam, 3u);
}

// An automation object of our own: each property it has is a value or another such object. Every
// name asked for and every property get is written to the shared log.
class FakeAutomation final : public IDispatch {
 public:
  using Log = std::vector<std::string>;
  // log_ is a reference, so the Log must outlive every fake that writes to it, as the locals of
  // each case do.
  FakeAutomation(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  FakeAutomation(const FakeAutomation&) = delete;
  FakeAutomation& operator=(const FakeAutomation&) = delete;
  ~FakeAutomation() {
    // Clearing each stored VARIANT releases the reference that set_object took on a child object.
    for (auto& [name, value] : properties_) VariantClear(&value);
  }
  // Stores the value as it is and takes over whatever it owns; the destructor clears it.
  void set(const std::string& name, VARIANT value) { properties_[name] = value; }
  void set_object(const std::string& name, FakeAutomation* child) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_DISPATCH;
    value.pdispVal = child;
    // This reference belongs to the stored VARIANT and is returned when the destructor clears it.
    child->AddRef();
    set(name, value);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // A plain counter with no delete, because the objects live on the stack; references() lets a
  // test compare the count.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // lives on the test's stack
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    // Only single-name lookups are answered, which is all that get_property asks for.
    if (count != 1) return E_INVALIDARG;
    const std::string name = narrow(names[0]);
    log_.push_back(name_ + " name " + name);
    const auto found = properties_.find(name);
    if (found == properties_.end()) return DISP_E_UNKNOWNNAME;
    // The DISPID is the one-based position of the name in the sorted map, so Invoke can step back
    // to the same entry; in a map holding only CurrentProfile, that entry gets 1.
    ids[0] = static_cast<DISPID>(std::distance(properties_.begin(), found)) + 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    auto found = properties_.begin();
    // Expects an id handed out by GetIDsOfNames. The log line also records flags other than a
    // property get and any arguments, so the expected walk proves that both are absent.
    std::advance(found, id - 1);
    log_.push_back(name_ + " get " + found->first +
                   (flags == DISPATCH_PROPERTYGET ? "" : " with other flags") +
                   (parameters && parameters->cArgs ? " with arguments" : ""));
    // VariantCopy adds a reference for an object value, and the caller's Variant releases it
    // later, so counts return to where they started.
    return result ? VariantCopy(result, &found->second) : E_POINTER;
  }
  ULONG references() const { return references_; }

 private:
  static std::string narrow(const wchar_t* wide) {
    std::string text;
    // Narrows by cutting each wide character down to one byte, which is enough for the ASCII
    // property names used here.
    for (; *wide; ++wide) text += static_cast<char>(*wide);
    return text;
  }
  std::string name_;
  Log& log_;
  std::map<std::string, VARIANT> properties_;
  ULONG references_ = 1;
};

// A VT_BOOL using the VARIANT_TRUE and VARIANT_FALSE encoding, as a real property returns it.
VARIANT bool_value(bool on) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  value.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
  return value;
}

// A VT_I4, for the cases where the property comes back as a number and must be coerced.
VARIANT number_value(LONG number) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I4;
  value.lVal = number;
  return value;
}

// The state is read as the manager's LocalPolicy.CurrentProfile.FirewallEnabled, each a property get;
// any other answer along the way reads as switched off.
TEST_F(FirewallTest, FirewallStateIsReadThroughTheAutomationObject) {
  // Each step logs a name lookup and then a get; each case lists how many of these six entries it
  // reaches.
  const std::vector<std::string> walk = {"manager name LocalPolicy",     "manager get LocalPolicy",
                                         "policy name CurrentProfile",   "policy get CurrentProfile",
                                         "profile name FirewallEnabled", "profile get FirewallEnabled"};
  // For "no such property", the FirewallEnabled lookup is logged and then fails, giving 5 entries;
  // with no CurrentProfile, the policy's lookup fails, giving 3.
  const struct {
    const char* what;
    // std::nullopt leaves FirewallEnabled unset on the profile.
    std::optional<VARIANT> enabled;
    bool profile_reachable;
    bool expected;
    std::size_t calls;
  } cases[] = {
      {"on", bool_value(true), true, true, 6},
      {"off", bool_value(false), true, false, 6},
      {"on as a number", number_value(1), true, true, 6},
      {"off as a number", number_value(0), true, false, 6},
      {"no such property", std::nullopt, true, false, 5},
      {"no current profile", bool_value(true), false, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeAutomation::Log log;
    FakeAutomation manager("manager", log), policy("policy", log), profile("profile", log);
    manager.set_object("LocalPolicy", &policy);
    if (c.profile_reachable) policy.set_object("CurrentProfile", &profile);
    if (c.enabled) profile.set("FirewallEnabled", *c.enabled);
    EXPECT_EQ(firewall_enabled(&manager), c.expected);
    EXPECT_EQ(log, std::vector<std::string>(walk.begin(), walk.begin() + c.calls));
    // policy starts at 1, and the manager's stored VARIANT holds one more; every reference
    // firewall_enabled took must be returned, which leaves 2.
    EXPECT_EQ(policy.references(), c.profile_reachable ? 1u + 1u : 2u) << "objects taken are released";
  }
  // A null manager is refused before any call is made.
  EXPECT_FALSE(firewall_enabled(nullptr));
  // Wine's "HNetCfg.FwMgr" reports the firewall of the current profile as switched off.
  EXPECT_FALSE(firewall_enabled());
}

// The firewall service "mpssvc" is asked to start through the service control, whose answer is the
// answer; Wine has no such service, so the real start fails, and no command shell or net is started.
TEST_F(FirewallTest, FirewallServiceStartThatFailsIsReported) {
  // Both answers in both directions: the name and the direction reach the control unchanged, and
  // the result is exactly the control's answer.
  for (const bool answer : {false, true}) {
    for (const bool start : {true, false}) {
      std::vector<std::string> calls;
      const bool result = firewall_service(start, [&calls, answer](const char* name, bool start_it) {
        calls.push_back(std::string(name) + (start_it ? " start" : " stop"));
        return answer;
      });
      EXPECT_EQ(result, answer);
      EXPECT_EQ(calls, std::vector<std::string>{std::string("mpssvc") + (start ? " start" : " stop")});
    }
  }
  // This is the real overload, which goes through control_service, so no netsh command can appear
  // in the log.
  EXPECT_FALSE(firewall_service(true));
  EXPECT_EQ(logged(), "") << "nothing was started through netsh";
}

// The same way reaches a service Wine has: started, waited for until it runs, and stopped again.
TEST_F(FirewallTest, ServiceIsStartedAndStoppedThroughTheServiceManager) {
  // Spooler must reach SERVICE_RUNNING within the default 15 s; wait_for_state polls every 100 ms
  // and dispatches messages in between.
  EXPECT_TRUE(control_service("Spooler", true));
  EXPECT_TRUE(control_service("Spooler", true));  // already running counts as started
  // The stop may pass through SERVICE_STOP_PENDING; control_service polls until it sees
  // SERVICE_STOPPED.
  EXPECT_TRUE(control_service("Spooler", false));
  // An unknown name fails at OpenServiceA, before any start is tried.
  EXPECT_FALSE(control_service("PravexNoSuchService", true));
}

class ElevatedStartTest : public testing::Test {
 protected:
  void SetUp() override {
    end_started_programs_with_this_process();
    // The copy's name has a blank and non-ASCII characters, so the shell must pass the path
    // through intact.
    ASSERT_TRUE(::CopyFileA((own_directory() + "target_app.exe").c_str(), target.c_str(), FALSE));
  }

  const TempDirectory directory{"Pravex 启动 测试"};
  const std::string target = directory.path() + "演示 程序.exe";
  const std::string started_log = directory.path() + "started.txt";
  const ScopedEnvironment log{"PRAVEX_TARGET_LOG", started_log};
};

TEST_F(ElevatedStartTest, StartsTheTargetWithItsParameters) {
  // use_path is true, so the copy, not this test program, is started with "runas".
  ElevatedStart start = start_elevated(target, true, "--from-test");
  ASSERT_TRUE(start.started);
  // The file is an executable started directly, so the shell must hand back its process.
  ASSERT_TRUE(start.process);
  EXPECT_EQ(::WaitForSingleObject(start.process.get(), 10000), WAIT_OBJECT_0);
  ::TerminateProcess(start.process.get(), 1);  // no-op unless it hung
  const std::string command_line = read_file(started_log);
  // The target records its own command line, and both the path and the parameter must appear in
  // it.
  EXPECT_NE(command_line.find(target), std::string::npos) << command_line;
  EXPECT_NE(command_line.find("--from-test"), std::string::npos) << command_line;
}

TEST_F(ElevatedStartTest, EmptyTargetStartsNothing) {
  // Each of these paths must be refused before ShellExecuteExA, by start_elevated and by
  // run_elevated alike.
  for (const char* path : {"", " ", "\xA1\xA1"}) {
    ElevatedStart start = start_elevated(path, true, "");
    EXPECT_FALSE(start.started);
    EXPECT_FALSE(start.process);
    EXPECT_FALSE(run_elevated(path, true, ""));
  }
}

// What a policy object answers: each getter's result and value.
struct PolicyAnswers {
  HRESULT types_result;
  // A mask of profiles in use; read_policy_facts tests it bit by bit against the domain, private
  // and public flags.
  LONG current;
  HRESULT enabled_result;
  // A mask of profiles the fake reports as disabled; it can name profiles that are not current,
  // which must then go unasked.
  LONG off_profiles;
  HRESULT state_result;
  NET_FW_MODIFY_STATE state;
};

// A policy object with INetFwPolicy2's three getters: it answers as set, and logs which profiles
// were asked.
class FakePolicy {
 public:
  explicit FakePolicy(const PolicyAnswers& answers) : answers_(answers) {}
  // Writes the value even alongside a failing HRESULT, so the result must be checked, not the
  // value.
  HRESULT get_CurrentProfileTypes(LONG* profiles) {
    *profiles = answers_.current;
    return answers_.types_result;
  }
  HRESULT get_FirewallEnabled(NET_FW_PROFILE_TYPE2 profile, VARIANT_BOOL* enabled) {
    // Records every profile asked, which proves only the current ones are asked, in the loop's
    // domain, private, public order.
    asked.push_back(profile);
    *enabled = (answers_.off_profiles & profile) ? VARIANT_FALSE : VARIANT_TRUE;
    return answers_.enabled_result;
  }
  HRESULT get_LocalPolicyModifyState(NET_FW_MODIFY_STATE* modify_state) {
    *modify_state = answers_.state;
    return answers_.state_result;
  }
  std::vector<LONG> asked;

 private:
  PolicyAnswers answers_;
};

// Trace for "profile state failing": private is current, its get fails, so unknown is set and off
// stays false; the off fact stays empty while the modify state still reads false.
TEST(FirewallPolicy, FactsFromTheCurrentProfilesAndTheModifyState) {
  constexpr LONG kPrivate = NET_FW_PROFILE2_PRIVATE;
  constexpr LONG kPublic = NET_FW_PROFILE2_PUBLIC;
  constexpr LONG kDomain = NET_FW_PROFILE2_DOMAIN;
  constexpr NET_FW_MODIFY_STATE kOk = NET_FW_MODIFY_STATE_OK;
  const struct {
    const char* name;
    PolicyAnswers answers;
    std::optional<bool> off;
    std::optional<bool> overridden;
    // When CurrentProfileTypes fails, no profile is asked, so that case expects an empty list.
    std::vector<LONG> asked;
  } cases[] = {
      {"enforced", {S_OK, kPrivate, S_OK, 0, S_OK, kOk}, false, false, {kPrivate}},
      {"a current profile off",
       {S_OK, kPrivate | kPublic, S_OK, kPublic, S_OK, kOk},
       true,
       false,
       {kPrivate, kPublic}},
      {"only a profile not in use is off",
       {S_OK, kPublic, S_OK, kDomain | kPrivate, S_OK, kOk},
       false,
       false,
       {kPublic}},
      {"group policy override",
       {S_OK, kDomain, S_OK, 0, S_OK, NET_FW_MODIFY_STATE_GP_OVERRIDE},
       false,
       true,
       {kDomain}},
      {"inbound blocked is no override",
       {S_OK, kDomain, S_OK, 0, S_OK, NET_FW_MODIFY_STATE_INBOUND_BLOCKED},
       false,
       false,
       {kDomain}},
      {"calls failing",
       {E_NOTIMPL, kPrivate, E_NOTIMPL, kPrivate, E_NOTIMPL, NET_FW_MODIFY_STATE_GP_OVERRIDE},
       std::nullopt,
       std::nullopt,
       {}},
      {"profile state failing",
       {S_OK, kPrivate, E_FAIL, kPrivate, S_OK, kOk},
       std::nullopt,
       false,
       {kPrivate}},
  };
  for (const auto& c : cases) {
    FakePolicy policy(c.answers);
    // The template reads through the fake exactly as it reads through the system object.
    const PolicyFacts facts = read_policy_facts(policy);
    EXPECT_EQ(facts.off_in_a_current_profile, c.off) << c.name;
    EXPECT_EQ(facts.local_rules_overridden, c.overridden) << c.name;
    EXPECT_EQ(policy.asked, c.asked) << c.name;
  }
}

// Wine's firewall answers E_NOTIMPL: nothing is known, and nothing is said.
TEST(FirewallPolicy, SystemPolicyThatCannotAnswerSaysNothing) {
  // Whether the object cannot be created, which returns {}, or each getter fails, the facts stay
  // empty, and empty facts give no lines.
  EXPECT_EQ(enforcement_notes(read_policy_facts()), "");
}

}  // namespace
}  // namespace pravex
