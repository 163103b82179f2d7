#include "firewall/firewall_win32.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/fixtures/fixture_support_win32.h"

namespace pravex {
namespace {

using namespace fixtures;

// The stand-in netsh.exe lies beside this test program, so "netsh ..." finds it first.
class FirewallTest : public testing::Test {
 protected:
  void SetUp() override { end_started_programs_with_this_process(); }

  std::string logged() const { return read_file(log_path); }

  const TempDirectory directory{"Pravex 防火墙 测试"};
  const std::string log_path = directory.path() + "netsh log.txt";
  const ScopedEnvironment log{"PRAVEX_NETSH_LOG", log_path};
};

TEST_F(FirewallTest, BlockRuleForAProgramUnderAFolderWithBlanks) {
  EXPECT_TRUE(add_block_rule("PravexDemoApp", "C:\\Program Files\\Pravex 演示\\demo app.exe"));
  EXPECT_EQ(logged(),
            "netsh advfirewall firewall add rule name=\"PravexDemoApp\"  dir=out  "
            "program=\"C:\\Program Files\\Pravex 演示\\demo app.exe\"  action=block\r\n");
}

TEST_F(FirewallTest, RefusedRuleIsAFailure) {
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

TEST_F(FirewallTest, PathNoProgramCanHaveStartsNothing) {
  EXPECT_FALSE(add_block_rule("Demo", ""));
  EXPECT_FALSE(add_block_rule("Demo", "C:\\a\" action=allow \"b.exe"));
  EXPECT_FALSE(file_exists(log_path));
}

TEST_F(FirewallTest, ExitCodeIsAnswered) {
  const ScopedEnvironment exit_code("PRAVEX_NETSH_EXIT", "5");
  EXPECT_EQ(run_hidden_exit_code("netsh show"), std::optional<unsigned long>(5));
  EXPECT_EQ(run_hidden_exit_code("no-such-program-pravex.exe"), std::nullopt);
}

TEST_F(FirewallTest, CommandThatOutlivesItsBoundIsEndedAndFails) {
  const ScopedEnvironment delay("PRAVEX_NETSH_DELAY_MS", "60000");
  EXPECT_EQ(run_hidden_exit_code("netsh slow", 300), std::nullopt);
  EXPECT_FALSE(file_exists(log_path));
}

TEST_F(FirewallTest, RunHiddenStartsWithoutWaitingForTheEnd) {
  EXPECT_TRUE(run_hidden("netsh quick"));
  for (int i = 0; i < 200 && logged().empty(); ++i) ::Sleep(50);
  EXPECT_EQ(logged(), "netsh quick\r\n");
  EXPECT_FALSE(run_hidden("no-such-program-pravex.exe"));
}

// A message-only window whose handler the test chooses.
class MessageWindow {
 public:
  explicit MessageWindow(std::function<void()> on_app_message) : on_app_message_(std::move(on_app_message)) {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = &MessageWindow::procedure;
    window_class.hInstance = ::GetModuleHandleA(nullptr);
    window_class.lpszClassName = "PravexWaitTestWindow";
    ::RegisterClassA(&window_class);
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

TEST_F(FirewallTest, WaitKeepsDispatchingMessagesAndStartsNoSecondCommand) {
  const ScopedEnvironment delay("PRAVEX_NETSH_DELAY_MS", "1500");
  int dispatched = 0;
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
  EXPECT_EQ(dispatched, 1);
  EXPECT_FALSE(command_had_ended);  // the message was served while netsh still ran
  EXPECT_FALSE(nested_result);
  EXPECT_EQ(logged(),
            "netsh advfirewall firewall add rule name=\"Demo\"  dir=out  program=\"C:\\Tools\\demo.exe\"  "
            "action=block\r\n");
}

TEST_F(FirewallTest, QuitMessageEndsTheWaitAndIsKeptForTheMessageLoop) {
  const ScopedEnvironment delay("PRAVEX_NETSH_DELAY_MS", "60000");
  ::PostQuitMessage(3);
  EXPECT_FALSE(add_block_rule("Demo", "C:\\Tools\\demo.exe"));
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

// Wine's "HNetCfg.FwMgr" reports the firewall of the current profile as switched off.
TEST_F(FirewallTest, FirewallStateIsReadThroughTheAutomationObject) { EXPECT_FALSE(firewall_enabled()); }

// Wine's net cannot reach the firewall service, so the start is reported as failed.
TEST_F(FirewallTest, ServiceStartThatFailsIsReported) { EXPECT_FALSE(firewall_service(true)); }

class ElevatedStartTest : public testing::Test {
 protected:
  void SetUp() override {
    end_started_programs_with_this_process();
    ASSERT_TRUE(::CopyFileA((own_directory() + "target_app.exe").c_str(), target.c_str(), FALSE));
  }

  const TempDirectory directory{"Pravex 启动 测试"};
  const std::string target = directory.path() + "演示 程序.exe";
  const std::string started_log = directory.path() + "started.txt";
  const ScopedEnvironment log{"PRAVEX_TARGET_LOG", started_log};
};

TEST_F(ElevatedStartTest, StartsTheTargetWithItsParameters) {
  ElevatedStart start = start_elevated(target, true, "--from-test");
  ASSERT_TRUE(start.started);
  ASSERT_TRUE(start.process);
  EXPECT_EQ(::WaitForSingleObject(start.process.get(), 10000), WAIT_OBJECT_0);
  ::TerminateProcess(start.process.get(), 1);  // no-op unless it hung
  const std::string command_line = read_file(started_log);
  EXPECT_NE(command_line.find(target), std::string::npos) << command_line;
  EXPECT_NE(command_line.find("--from-test"), std::string::npos) << command_line;
}

TEST_F(ElevatedStartTest, EmptyTargetStartsNothing) {
  for (const char* path : {"", " ", "\xA1\xA1"}) {
    ElevatedStart start = start_elevated(path, true, "");
    EXPECT_FALSE(start.started);
    EXPECT_FALSE(start.process);
    EXPECT_FALSE(run_elevated(path, true, ""));
  }
}

}  // namespace
}  // namespace pravex
