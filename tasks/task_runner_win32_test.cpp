#include "tasks/task_runner_win32.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tasks/network_step_win32.h"
#include "tasks/registry_test_support_win32.h"
#include "tasks/registry_views_win32.h"
#include "tests/fixtures/fixture_support_win32.h"

namespace pravex {
namespace {

using namespace fixtures;
using namespace testing_support;

class ScriptedWindow : public TaskWindow, public NetworkWindow {
 public:
  int mode = 0;
  std::vector<int> fills;
  std::vector<std::string> rows;
  bool red = false;

  std::string path;
  std::map<OptionBox, bool> boxes;
  int selection = -1;
  std::string list_text;
  std::string result;

  std::string path_text() override { return path; }
  bool ticked(OptionBox box) override { return boxes[box]; }
  int compat_selection() override { return selection; }
  std::string compat_text() override { return list_text; }
  void set_result(const std::string& text) override { result = text; }
  void append_result(const std::string& text) override { result += text; }
  int list_mode() override { return mode; }
  void fill_list(int list) override { fills.push_back(list); }
  bool list_holds(const std::string& text) override {
    for (const std::string& row : rows) {
      if (row == text) return true;
    }
    return false;
  }
  void show_result_in_red() override { red = true; }
};

// Waits for a program started without a handle to leave its mark.
bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 200 && !file_exists(path); ++i) ::Sleep(50);
  return file_exists(path);
}

class TaskRunnerWin32Test : public testing::Test {
 protected:
  void SetUp() override {
    end_started_programs_with_this_process();
    ASSERT_TRUE(::CopyFileA((own_directory() + "target_app.exe").c_str(), target.c_str(), FALSE));
  }
  void TearDown() override {
    delete_value_in_every_view(HKEY_LOCAL_MACHINE, kMachineLayersKey, target);
    delete_value_in_every_view(HKEY_CURRENT_USER, kUserLayersKey, target);
  }

  const TempDirectory directory{"Pravex 任务 测试"};
  const std::string target = directory.path() + "演示 程序.exe";
  const std::string started_log = directory.path() + "started.txt";
  ScriptedWindow window;
};

TEST_F(TaskRunnerWin32Test, GrantsStoresAndStartsTheProgram) {
  const ScopedEnvironment log("PRAVEX_TARGET_LOG", started_log);
  window.path = target;
  window.boxes = {{OptionBox::Dep, true}, {OptionBox::Compat, true}, {OptionBox::Run, true}};
  window.selection = 6;
  window.list_text = "Windows 7";
  run_tasks(window, window);
  EXPECT_EQ(window.result, "已赐予该程序以下权限\r\nDEP数据保护 兼容模式 Windows 7");
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineLayersKey, target, is_windows_64() ? kView64 : 0),
            stored_text("DisableNXShowUI"));
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, kUserLayersKey, target, 0), stored_text("WIN7RTM"));
  ASSERT_TRUE(wait_for_file(started_log));
  EXPECT_NE(read_file(started_log).find(target), std::string::npos);
  EXPECT_FALSE(task_running());
}

TEST_F(TaskRunnerWin32Test, RevokesWhatWasGranted) {
  window.path = target;
  window.boxes = {{OptionBox::Dep, true}, {OptionBox::Admin, true}};
  run_tasks(window, window);
  ASSERT_EQ(window.result, "已赐予该程序以下权限\r\nDEP数据保护 管理员权限 ");
  window.boxes.clear();
  run_tasks(window, window);
  EXPECT_EQ(window.result, "已撤销该程序拥有的权限\r\n");
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineLayersKey, target, kView64), std::nullopt);
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kMachineLayersKey, target, kView32), std::nullopt);
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, kUserLayersKey, target, 0), std::nullopt);
}

TEST_F(TaskRunnerWin32Test, EmptyPathWritesAndStartsNothing) {
  const ScopedEnvironment log("PRAVEX_TARGET_LOG", started_log);
  const auto unnamed_before = read_value(HKEY_CURRENT_USER, kUserLayersKey, "", 0);
  window.path = "";
  window.boxes = {{OptionBox::Admin, true}, {OptionBox::Run, true}};
  run_tasks(window, window);
  EXPECT_EQ(window.result, "\r\n 文件路径为空，未执行任务");
  EXPECT_EQ(read_value(HKEY_CURRENT_USER, kUserLayersKey, "", 0), unnamed_before);
}

// The network step against the system: the stand-in netsh in the system directory, and the record in
// the 64-bit view of HKEY_LOCAL_MACHINE.
class NetworkStepWin32Test : public TaskRunnerWin32Test {
 protected:
  void SetUp() override {
    TaskRunnerWin32Test::SetUp();
    delete_value_in_every_view(HKEY_LOCAL_MACHINE, kRecordKey, kRule);
  }
  void TearDown() override {
    delete_value_in_every_view(HKEY_LOCAL_MACHINE, kRecordKey, kRule);
    TaskRunnerWin32Test::TearDown();
  }
  std::optional<StoredValue> record() const {
    return read_value(HKEY_LOCAL_MACHINE, kRecordKey, kRule, is_windows_64() ? kView64 : 0);
  }
  std::string logged() const { return read_file(netsh_log); }

  const std::string kRule = "PravexDemoApp";  // target_app's ProductName "Pravex Demo App"
  const std::string netsh_log = directory.path() + "netsh.txt";
  const ScopedEnvironment log{"PRAVEX_NETSH_LOG", netsh_log};
};

TEST_F(NetworkStepWin32Test, BlocksTheTargetAndRecordsTheTimeWithoutAZeroByte) {
  window.path = target;
  window.boxes = {{OptionBox::NoNetwork, true}};
  window.mode = 2;
  run_tasks(window, window);
  EXPECT_EQ(window.result, "此程序已被禁止连接网络\r\n");
  EXPECT_EQ(logged(), "netsh advfirewall firewall add rule name=\"PravexDemoApp\"  dir=out  program=\"" +
                          target + "\"  action=block\r\n");
  const std::optional<StoredValue> stored = record();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, static_cast<DWORD>(REG_SZ));
  const std::string text = stored->bytes.substr(0, stored->bytes.find('\0'));
  ASSERT_EQ(text.size(), 26u) << text;  // yyyy年MM月dd日HH时mm分ss秒
  EXPECT_EQ(text.substr(4, 2), "年");
  EXPECT_EQ(text.substr(24, 2), "秒");
  // Wine adds a zero of its own to a REG_SZ set without one, so the stored size cannot tell here;
  // the bytes handed to the registry are checked natively.
  EXPECT_EQ(window.fills, (std::vector<int>{3, 3, 2}));
}

TEST_F(NetworkStepWin32Test, RefusedRuleLeavesNoRecord) {
  const ScopedEnvironment refuse("PRAVEX_NETSH_EXIT", "1");
  window.path = target;
  window.boxes = {{OptionBox::NoNetwork, true}};
  run_tasks(window, window);
  EXPECT_EQ(window.result, "未能禁止此程序连接网络，防火墙未接受规则\r\n");
  EXPECT_EQ(record(), std::nullopt);
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kRecordKey, kRule, kView32), std::nullopt);
}

TEST_F(NetworkStepWin32Test, UnblockingRemovesTheRuleAndThenTheRecord) {
  SystemNetworkOperations ops;
  ASSERT_TRUE(ops.write_record(kRule, "2021年01月26日13时45分12秒"));
  const UnblockOutcome outcome = unblock_program(kRule);
  EXPECT_EQ(outcome.text, "此程序已经可以正常连网\r\n");
  EXPECT_TRUE(outcome.record_removed);
  EXPECT_EQ(record(), std::nullopt);
  EXPECT_EQ(logged(), "netsh advfirewall firewall delete rule name=\"PravexDemoApp\"  dir=out\r\n");
}

struct UnblockExitCase {
  const char* delete_exit;
  const char* show_exit;
  bool record_kept;
  const char* text;
};

TEST_F(NetworkStepWin32Test, FailedDeleteKeepsTheRecordUnlessNoRuleOfItsNameIsLeft) {
  const char* del = "netsh advfirewall firewall delete rule name=\"PravexDemoApp\"  dir=out\r\n";
  const char* show = "netsh advfirewall firewall show rule name=\"PravexDemoApp\"  dir=out\r\n";
  const UnblockExitCase cases[] = {
      {"1", "1", false, "此程序已经可以正常连网\r\n"},                 // removed by hand
      {"1", "0", true, "未能删除此程序的防火墙规则，记录已保留\r\n"},  // still there
      {"5", "7", true, "未能删除此程序的防火墙规则，记录已保留\r\n"},  // netsh cannot tell
  };
  for (const UnblockExitCase& c : cases) {
    ::DeleteFileA(netsh_log.c_str());
    SystemNetworkOperations ops;
    ASSERT_TRUE(ops.write_record(kRule, "2021年01月26日13时45分12秒"));
    const ScopedEnvironment delete_exit("PRAVEX_NETSH_EXIT_DELETE", c.delete_exit);
    const ScopedEnvironment show_exit("PRAVEX_NETSH_EXIT_SHOW", c.show_exit);
    const UnblockOutcome outcome = unblock_program(kRule);
    EXPECT_EQ(outcome.text, c.text) << c.delete_exit << c.show_exit;
    EXPECT_EQ(record().has_value(), c.record_kept) << c.delete_exit << c.show_exit;
    EXPECT_EQ(logged(), std::string(del) + show) << c.delete_exit << c.show_exit;
  }
}

TEST_F(NetworkStepWin32Test, KeywordRecordIsRemovedWithoutAnyCommand) {
  SystemNetworkOperations ops;
  ASSERT_TRUE(ops.write_record("ALL", "2021年01月26日13时45分12秒"));
  const UnblockOutcome outcome = unblock_program("ALL");
  EXPECT_TRUE(outcome.record_removed);
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kRecordKey, "ALL", is_windows_64() ? kView64 : 0), std::nullopt);
  EXPECT_FALSE(file_exists(netsh_log));
}

}  // namespace
}  // namespace pravex
