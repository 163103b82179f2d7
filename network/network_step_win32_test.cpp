// The network step and unblocking against the system: the stand-in netsh in the system directory,
// the records in the 64-bit view of HKEY_LOCAL_MACHINE, and for unblocking a real list view.
#include "network/network_step_win32.h"

#include <windows.h>
// clang-format off
#include <commctrl.h>
// clang-format on

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "lists/permission_lists_win32.h"
#include "network/unblocking_win32.h"
#include "registry/registry_test_support_win32.h"
#include "registry/registry_views_win32.h"
#include "tasks/scripted_window_win32_test.h"
#include "tests/fixtures/fixture_support_win32.h"

namespace pravex {
namespace {

using namespace fixtures;
using namespace testing_support;

const std::string kRule = "PravexDemoApp";  // target_app's ProductName "Pravex Demo App"
const std::string kEarlier = "2021年01月26日13时45分12秒";

// The task window with the list panel the network step reaches: fills are counted, rows answered.
class ScriptedWindow : public ScriptedTaskWindow, public NetworkWindow {
 public:
  int mode = 0;
  std::vector<int> fills;
  bool red = false;

  int list_mode() override { return mode; }
  void fill_list(int list) override { fills.push_back(list); }
  void show_result_in_red() override { red = true; }
};

REGSAM record_view() { return is_windows_64() ? kView64 : 0; }

class NetworkWin32Test : public testing::Test {
 protected:
  void SetUp() override {
    end_started_programs_with_this_process();
    ASSERT_TRUE(::CopyFileA((own_directory() + "target_app.exe").c_str(), target.c_str(), FALSE));
    forget_records();
  }
  void TearDown() override { forget_records(); }
  static void forget_records() {
    for (const std::string& name : {kRule, std::string("ALL")}) {
      delete_value_in_every_view(HKEY_LOCAL_MACHINE, kRecordKey, name);
      delete_value_in_every_view(HKEY_LOCAL_MACHINE, kRecordProgramsKey, name);
    }
  }
  std::optional<StoredValue> record(const std::string& name = kRule) const {
    return read_value(HKEY_LOCAL_MACHINE, kRecordKey, name, record_view());
  }
  std::string logged() const { return read_file(netsh_log); }

  const TempDirectory directory{"Pravex 禁网 测试"};
  const std::string target = directory.path() + "演示 程序.exe";
  const std::string netsh_log = directory.path() + "netsh.txt";
  const ScopedEnvironment log{"PRAVEX_NETSH_LOG", netsh_log};
  ScriptedWindow window;
};

TEST_F(NetworkWin32Test, BlocksTheTargetAndRecordsTheTime) {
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
  // Wine adds a zero of its own to a REG_SZ set without one, so the stored size cannot tell here;
  // the bytes handed to the registry are checked natively.
  const std::string text = stored->bytes.substr(0, stored->bytes.find('\0'));
  ASSERT_EQ(text.size(), 26u) << text;  // yyyy年MM月dd日HH时mm分ss秒
  EXPECT_EQ(text.substr(4, 2), "年");
  EXPECT_EQ(text.substr(24, 2), "秒");
  if (is_windows_64()) {
    EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kRecordKey, kRule, kView32), std::nullopt);
  }
  EXPECT_EQ(window.fills, (std::vector<int>{3, 3, 2}));
  const std::optional<StoredValue> program =
      read_value(HKEY_LOCAL_MACHINE, kRecordProgramsKey, kRule, record_view());
  ASSERT_TRUE(program);
  EXPECT_EQ(program->bytes.substr(0, program->bytes.find('\0')), target);
}

TEST_F(NetworkWin32Test, RefusedRuleLeavesNoRecord) {
  const ScopedEnvironment refuse("PRAVEX_NETSH_EXIT", "1");
  window.path = target;
  window.boxes = {{OptionBox::NoNetwork, true}};
  run_tasks(window, window);
  EXPECT_EQ(window.result, "未能禁止此程序连接网络，防火墙未接受规则\r\n");
  EXPECT_EQ(record(), std::nullopt);
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kRecordKey, kRule, kView32), std::nullopt);
}

// A hidden window holding a report list view with the blocked list's columns and a result box, built
// as the main window builds its own: the lists hold the rows and answer the view's text requests.
class ListHost {
 public:
  ListHost() {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&classes);
    parent_ = ::CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300, nullptr, nullptr,
                                ::GetModuleHandleA(nullptr), nullptr);
    controls_.list_view = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT | LVS_OWNERDATA, 0, 0,
                                            480, 200, parent_, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    controls_.result_box = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 210, 480, 40, parent_,
                                             nullptr, ::GetModuleHandleA(nullptr), nullptr);
    const char* titles[] = {"文件名称", "文件路径", "文件权限"};
    for (int i = 0; i < 3; ++i) {
      LVCOLUMNA column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 100;
      column.pszText = const_cast<char*>(titles[i]);
      ::SendMessageA(controls_.list_view, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
  }
  ~ListHost() { ::DestroyWindow(parent_); }
  ListHost(const ListHost&) = delete;
  ListHost& operator=(const ListHost&) = delete;

  const ListControls& controls() const { return controls_; }
  // Through the list menu's removal, or with the firewall operations given.
  void unblock_row_named(const std::string& name, UnblockOperations* ops = nullptr) {
    fill_list(controls_, 3);
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING;
    find.psz = name.c_str();
    const int row = static_cast<int>(::SendMessageA(
        controls_.list_view, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    ASSERT_GE(row, 0) << name;
    LVITEMA state = {};
    state.stateMask = state.state = LVIS_SELECTED;
    ::SendMessageA(controls_.list_view, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    if (!ops) {
      remove_selected_permission(controls_, 3);
      return;
    }
    Win32ListWindow window(controls_);
    Win32ListSystem system;
    remove_selected_permission(window, system, 3, blocked_removal(window, system, *ops));
  }
  std::string result() const {
    char text[512] = {};
    ::GetWindowTextA(controls_.result_box, text, sizeof text);
    return text;
  }

 private:
  HWND parent_ = nullptr;
  ListControls controls_;
};

TEST_F(NetworkWin32Test, UnblockingARecordedProgramDeletesOnlyItsRule) {
  window.path = target;
  window.boxes = {{OptionBox::NoNetwork, true}};
  run_tasks(window, window);
  ASSERT_EQ(window.result, "此程序已被禁止连接网络\r\n");
  ::DeleteFileA(netsh_log.c_str());
  ListHost host;
  host.unblock_row_named(kRule);
  EXPECT_EQ(host.result(), "此程序已经可以正常连网\r\n");
  EXPECT_EQ(logged(), "netsh advfirewall firewall delete rule name=\"PravexDemoApp\"  dir=out  program=\"" +
                          target + "\"\r\n");
  EXPECT_EQ(record(), std::nullopt);
  EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, kRecordProgramsKey, kRule, record_view()), std::nullopt);
}

TEST_F(NetworkWin32Test, UnblockingRemovesTheRuleAndThenTheRecord) {
  ASSERT_TRUE(write_record_value(4, kRecordKey, kRule, kEarlier));
  ListHost host;
  host.unblock_row_named(kRule);
  EXPECT_EQ(host.result(), "此程序已经可以正常连网\r\n");
  EXPECT_EQ(record(), std::nullopt);
  EXPECT_EQ(logged(), "netsh advfirewall firewall delete rule name=\"PravexDemoApp\"  dir=out\r\n");
}

// Wine has no firewall service to start; these runs stand in for a Windows where it runs.
class RunningFirewallUnblocking : public SystemUnblockOperations {
 public:
  bool firewall_running() override { return true; }
};

TEST_F(NetworkWin32Test, FailedDeleteKeepsTheRecordUnlessNoRuleOfItsNameIsLeft) {
  const std::string deleted = "netsh advfirewall firewall delete rule name=\"PravexDemoApp\"  dir=out\r\n";
  const std::string queried = "netsh advfirewall firewall show rule name=\"PravexDemoApp\"  dir=out\r\n";
  const struct {
    const char* delete_exit;
    const char* show_exit;
    bool record_kept;
    const char* text;
  } cases[] = {
      {"1", "1", false, "此程序已经可以正常连网\r\n"},                 // removed by hand
      {"1", "0", true, "未能删除此程序的防火墙规则，记录已保留\r\n"},  // still there
      {"5", "7", true, "未能删除此程序的防火墙规则，记录已保留\r\n"},  // netsh cannot tell
  };
  for (const auto& c : cases) {
    ::DeleteFileA(netsh_log.c_str());
    ASSERT_TRUE(write_record_value(4, kRecordKey, kRule, kEarlier));
    const ScopedEnvironment delete_exit("PRAVEX_NETSH_EXIT_DELETE", c.delete_exit);
    const ScopedEnvironment show_exit("PRAVEX_NETSH_EXIT_SHOW", c.show_exit);
    ListHost host;
    RunningFirewallUnblocking unblocking;
    host.unblock_row_named(kRule, &unblocking);
    EXPECT_EQ(host.result(), c.text) << c.delete_exit << c.show_exit;
    EXPECT_EQ(record().has_value(), c.record_kept) << c.delete_exit << c.show_exit;
    EXPECT_EQ(logged(), deleted + queried) << c.delete_exit << c.show_exit;
  }
}

// With the firewall service stopped (Wine has none at all) netsh's failure says nothing about the
// rule, which blocks again once the service runs: the record stays, and netsh is not asked.
TEST_F(NetworkWin32Test, FailedDeleteWhileTheServiceIsStoppedKeepsTheRecord) {
  ASSERT_TRUE(write_record_value(4, kRecordKey, kRule, kEarlier));
  const ScopedEnvironment delete_exit("PRAVEX_NETSH_EXIT_DELETE", "1");
  const ScopedEnvironment show_exit("PRAVEX_NETSH_EXIT_SHOW", "1");
  ListHost host;
  host.unblock_row_named(kRule);
  EXPECT_EQ(host.result(), "未能删除此程序的防火墙规则，记录已保留\r\n");
  EXPECT_TRUE(record().has_value());
  EXPECT_EQ(logged(), "netsh advfirewall firewall delete rule name=\"PravexDemoApp\"  dir=out\r\n");
}

TEST_F(NetworkWin32Test, KeywordRecordIsRemovedWithoutAnyCommand) {
  ASSERT_TRUE(write_record_value(4, kRecordKey, "ALL", kEarlier));
  ListHost host;
  host.unblock_row_named("ALL");
  EXPECT_EQ(host.result(), "已删除此记录；此名称会被防火墙当作全部规则，未删除任何规则\r\n");
  EXPECT_EQ(record("ALL"), std::nullopt);
  EXPECT_FALSE(fixtures::file_exists(netsh_log));
}

}  // namespace
}  // namespace pravex
