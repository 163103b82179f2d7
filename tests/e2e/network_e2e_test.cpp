// Blocking a program from the network end to end: the "禁止连网" box, the stand-in netsh in the
// prefix's system directory, the record under the tool's own key, the blocked list, and unblocking
// from the list menu.
#include <windows.h>
// clang-format off
#include <ole2.h>
// clang-format on

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/control_ids.h"
#include "intake/file_intake_win32_test.h"
#include "tests/e2e/harness.h"

namespace pravex::e2e {
namespace {

const std::string kRecordKey = "SOFTWARE\\Qvmt\\";
const std::string kProgramsKey = "SOFTWARE\\Qvmt\\Programs\\";
const std::string kBlocked = "此程序已被禁止连接网络\r\n";
const std::string kAlreadyBlocked = "此文件已经添加过无需重复添加";
const std::string kUnblocked = "此程序已经可以正常连网\r\n";
const std::string kBlockFailed = "未能禁止此程序连接网络，防火墙未接受规则\r\n";
const std::string kUnblockFailed = "未能删除此程序的防火墙规则，记录已保留\r\n";
const std::string kKeywordRefused = "此程序的名称会被防火墙当作全部规则，无法禁止连网\r\n";
const std::string kDemoRule = "PravexDemoApp";  // target_app's ProductName "Pravex Demo App", joined
// Another program whose name is taken gets the name followed by its file name in brackets.
const std::string kCaseRule = "PRAVEXdemoAPP(target_app_case.exe)";
const std::string kSecondCopyRule = "PravexDemoApp(演示.exe)";
const std::string kVictimRule = "Victim2024";  // target_app_victim's ProductName "Victim|2024", cleaned
const COLORREF kRed = RGB(255, 0, 0);

bool on_64bit_prefix() { return prefix_kind() != "win32"; }
REGSAM record_view() { return on_64bit_prefix() ? KEY_WOW64_64KEY : 0; }

// The record's text, or "<absent>". Wine adds a zero of its own to a REG_SZ stored without one, so
// the text ends at the first zero.
std::string record(const std::string& name, REGSAM view = record_view()) {
  std::string data;
  DWORD type = 0;
  if (!registry_value(HKEY_LOCAL_MACHINE, kRecordKey, name, view, data, type)) return "<absent>";
  if (type != REG_SZ) return "<not REG_SZ>";
  return data.substr(0, data.find('\0'));
}

void store_record(const std::string& name, const std::string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRecordKey.c_str(), 0, nullptr, 0,
                            KEY_SET_VALUE | record_view(), nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                 static_cast<DWORD>(text.size()));
  RegCloseKey(key);
}

std::string add_line(const std::string& rule, const std::string& path) {
  return "netsh advfirewall firewall add rule name=\"" + rule + "\"  dir=out  program=\"" + path +
         "\"  action=block\r\n";
}

std::string delete_line(const std::string& rule) {
  return "netsh advfirewall firewall delete rule name=\"" + rule + "\"  dir=out\r\n";
}

std::string show_line(const std::string& rule) {
  return "netsh advfirewall firewall show rule name=\"" + rule + "\"  dir=out\r\n";
}

std::string delete_line(const std::string& rule, const std::string& program) {
  return "netsh advfirewall firewall delete rule name=\"" + rule + "\"  dir=out  program=\"" + program +
         "\"\r\n";
}

// The program the tool stored beside the record, or "<absent>".
std::string recorded_program(const std::string& name) {
  std::string data;
  DWORD type = 0;
  if (!registry_value(HKEY_LOCAL_MACHINE, kProgramsKey, name, record_view(), data, type)) return "<absent>";
  return data.substr(0, data.find('\0'));
}

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    remove_settings_file();
    forget();
  }
  void TearDown() override {
    app_.reset();
    forget();
  }
  void forget() {
    for (const std::string& name : {kDemoRule, std::string("PRAVEXdemoAPP"), std::string("无名程序"),
                                    std::string("all"), std::string("target_app_no_product"), kCaseRule,
                                    kSecondCopyRule, kVictimRule, std::string("Victim")}) {
      for (REGSAM view : {REGSAM{KEY_WOW64_64KEY}, REGSAM{KEY_WOW64_32KEY}}) {
        remove_registry_value(HKEY_LOCAL_MACHINE, kRecordKey, name, view);
        remove_registry_value(HKEY_LOCAL_MACHINE, kProgramsKey, name, view);
      }
    }
    DeleteFileA(netsh_log_.c_str());
    DeleteFileA(planted_log_.c_str());
  }
  // Starts the tool with the stand-in netsh's log and the given extra environment, "禁止连网" ticked.
  void start(std::vector<std::string> environment = {}, const std::string& program = {}) {
    app_.reset();
    environment.push_back("PRAVEX_NETSH_LOG=" + netsh_log_);
    environment.push_back("PRAVEX_TARGET_LOG=" + planted_log_);
    app_ = std::make_unique<PravexApp>(environment, program);
    ASSERT_TRUE(app_->main());
    HWND box = app_->find("禁止连网", "Button");
    ASSERT_NE(box, nullptr);
    if (!is_checked(box)) click(box);
  }
  void show_blocked_list() {
    click(app_->find("查询被禁网的程序列表"));
    ASSERT_TRUE(IsWindowVisible(app_->control(ids::kListPanel)));
  }
  // Runs the tasks for path and returns when the run has ended.
  void block(const std::string& path) {
    set_text(app_->control(ids::kPathBox), path);
    click(app_->find("执行任务"));
  }
  void unblock_row_named(const std::string& name) {
    const int row = list_row_of(list(), name, 0);
    ASSERT_GE(row, 0) << name;
    select_list_row(list(), row);
    // What the list menu's item "删除文件权限" sends.
    SendMessageA(app_->main(), WM_COMMAND, MAKEWPARAM(ids::kMenuRemovePermission, 0), 0);
  }
  HWND list() const { return app_->control(ids::kListView); }
  std::string result() const { return text_of(app_->control(ids::kResultBox)); }
  std::string logged() const { return read_file(netsh_log_); }
  int red_pixels() const { return count_pixels(app_->control(ids::kResultBox), kRed); }

  const fixtures::TempDirectory folder_{"Pravex 禁网 端到端"};
  std::string target_ = test_bin_dir() + "target_app.exe";
  std::string netsh_log_ = artifacts_dir() + "network-netsh-" + prefix_kind() + ".log";
  std::string planted_log_ = artifacts_dir() + "network-planted-" + prefix_kind() + ".log";
  std::unique_ptr<PravexApp> app_;
};

TEST_F(NetworkTest, BlockingAddsTheRuleRecordsTheTimeAndListsIt) {
  start();
  show_blocked_list();
  const std::string before = local_time_text();
  block(target_);
  const std::string after = local_time_text();
  EXPECT_EQ(result(), kBlocked);
  EXPECT_EQ(logged(), add_line(kDemoRule, target_));
  const std::string recorded = record(kDemoRule);
  EXPECT_GE(recorded, before);
  EXPECT_LE(recorded, after);
  EXPECT_EQ(recorded.size(), 26u) << recorded;
  if (on_64bit_prefix()) {
    EXPECT_EQ(record(kDemoRule, KEY_WOW64_32KEY), "<absent>");
  }
  const int row = list_row_of(list(), kDemoRule, 0);
  ASSERT_GE(row, 0);
  EXPECT_EQ(list_cell(list(), row, 1), recorded);
  Sleep(300);
  save_screenshot("blocked-program", app_->main());
}

TEST_F(NetworkTest, SecondBlockOfTheSameProgramIsRefusedInRed) {
  start();
  block(target_);
  ASSERT_EQ(result(), kBlocked);
  Sleep(300);
  EXPECT_EQ(red_pixels(), 0);
  block(target_);
  EXPECT_EQ(result(), kAlreadyBlocked);
  EXPECT_TRUE(wait_until([this] { return red_pixels() > 20; })) << red_pixels();
  save_screenshot("already-blocked-in-red", app_->main());
  const std::string first_record = record(kDemoRule);
  // The same program under another spelling of its path is still the same program.
  Sleep(1100);  // a new record would carry a later time
  std::string upper_path = target_;
  for (char& c : upper_path) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  block(upper_path);
  EXPECT_EQ(result(), kAlreadyBlocked);
  EXPECT_EQ(logged(), add_line(kDemoRule, target_));
  EXPECT_EQ(record(kDemoRule), first_record);
  // Another program whose name differs only in letter case gets a rule and a record of its own.
  const std::string case_program = test_bin_dir() + "target_app_case.exe";  // ProductName "PRAVEX demo APP"
  block(case_program);
  EXPECT_EQ(result(), kBlocked);
  EXPECT_EQ(logged(), add_line(kDemoRule, target_) + add_line(kCaseRule, case_program));
  EXPECT_EQ(record(kDemoRule), first_record);
  EXPECT_EQ(recorded_program(kCaseRule), case_program);
  // Every later text stays red.
  const std::string no_product = test_bin_dir() + "target_app_no_product.exe";
  block(no_product);
  EXPECT_EQ(result(), kBlocked);
  EXPECT_TRUE(wait_until([this] { return red_pixels() > 20; })) << red_pixels();
}

// A refused add is followed by the question whether its rule exists all the same; a rule the
// firewall has is deleted for this program, so that no rule of the tool's is left without a record.
TEST_F(NetworkTest, RuleTheFirewallRefusesLeavesNoRecordNoRuleAndSaysSo) {
  const struct {
    const char* name;
    const char* show_exit;
    std::string after_add;
  } cases[] = {
      {"no rule left", "1", show_line(kDemoRule)},
      {"rule left all the same", "0", show_line(kDemoRule) + delete_line(kDemoRule, target_)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forget();
    start({"PRAVEX_NETSH_EXIT_ADD=1", std::string("PRAVEX_NETSH_EXIT_SHOW=") + c.show_exit});
    show_blocked_list();
    block(target_);
    EXPECT_EQ(result(), kBlockFailed);
    EXPECT_EQ(logged(), add_line(kDemoRule, target_) + c.after_add);
    EXPECT_EQ(record(kDemoRule), "<absent>");
    EXPECT_EQ(recorded_program(kDemoRule), "<absent>");
    EXPECT_EQ(list_row_of(list(), kDemoRule, 0), -1);
  }
}

TEST_F(NetworkTest, UnblockingFromTheListMenuRemovesRuleAndRecord) {
  start();
  show_blocked_list();
  block(target_);
  ASSERT_NE(record(kDemoRule), "<absent>");
  EXPECT_EQ(recorded_program(kDemoRule), target_);
  unblock_row_named(kDemoRule);
  EXPECT_EQ(result(), kUnblocked);
  EXPECT_EQ(logged(), add_line(kDemoRule, target_) + delete_line(kDemoRule, target_));
  EXPECT_EQ(record(kDemoRule), "<absent>");
  EXPECT_EQ(recorded_program(kDemoRule), "<absent>");
  EXPECT_EQ(list_row_of(list(), kDemoRule, 0), -1);
}

// Two copies of one program at two paths: two rules of their own names, two records, two rows; and
// unblocking one deletes its rule only, by its program.
TEST_F(NetworkTest, TwoCopiesOfOneProgramAreBlockedAndUnblockedApart) {
  const std::string first = folder_.path() + "甲\\演示.exe";
  const std::string second = folder_.path() + "乙\\演示.exe";
  for (const std::string& copy : {first, second}) {
    CreateDirectoryA(copy.substr(0, copy.rfind('\\')).c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(target_.c_str(), copy.c_str(), FALSE)) << copy;
  }
  start();
  show_blocked_list();
  block(first);
  ASSERT_EQ(result(), kBlocked);
  block(second);
  EXPECT_EQ(result(), kBlocked);
  EXPECT_EQ(logged(), add_line(kDemoRule, first) + add_line(kSecondCopyRule, second));
  EXPECT_NE(record(kDemoRule), "<absent>");
  EXPECT_NE(record(kSecondCopyRule), "<absent>");
  EXPECT_EQ(recorded_program(kDemoRule), first);
  EXPECT_EQ(recorded_program(kSecondCopyRule), second);
  EXPECT_GE(list_row_of(list(), kDemoRule, 0), 0);
  EXPECT_GE(list_row_of(list(), kSecondCopyRule, 0), 0);
  EXPECT_EQ(list_row_count(list()), 2);
  save_screenshot("two-copies-blocked", app_->main());

  DeleteFileA(netsh_log_.c_str());
  unblock_row_named(kSecondCopyRule);
  EXPECT_EQ(result(), kUnblocked);
  EXPECT_EQ(logged(), delete_line(kSecondCopyRule, second));
  EXPECT_EQ(record(kSecondCopyRule), "<absent>");
  EXPECT_NE(record(kDemoRule), "<absent>");
  EXPECT_EQ(recorded_program(kDemoRule), first);
  EXPECT_GE(list_row_of(list(), kDemoRule, 0), 0);
  EXPECT_EQ(list_row_of(list(), kSecondCopyRule, 0), -1);
}

// A ProductName with the list's field separator: blocked under its cleaned name, shown as one row,
// and its removal leaves the program it tried to pass for alone.
TEST_F(NetworkTest, CraftedNameForgesNoRowAndUnblocksNoOtherProgram) {
  const std::string victim_time = "2021年01月26日13时45分12秒";
  store_record("Victim", victim_time);
  const std::string crafted = test_bin_dir() + "target_app_victim.exe";
  start();
  show_blocked_list();
  block(crafted);
  EXPECT_EQ(result(), kBlocked);
  EXPECT_EQ(logged(), add_line(kVictimRule, crafted));
  EXPECT_NE(record(kVictimRule), "<absent>");
  EXPECT_EQ(list_row_count(list()), 2);
  EXPECT_GE(list_row_of(list(), kVictimRule, 0), 0);
  const int victim_row = list_row_of(list(), "Victim", 0);
  ASSERT_GE(victim_row, 0);
  EXPECT_EQ(list_cell(list(), victim_row, 1), victim_time);

  unblock_row_named(kVictimRule);
  EXPECT_EQ(result(), kUnblocked);
  EXPECT_EQ(logged(), add_line(kVictimRule, crafted) + delete_line(kVictimRule, crafted));
  EXPECT_EQ(record(kVictimRule), "<absent>");
  EXPECT_EQ(record("Victim"), victim_time);
  EXPECT_EQ(list_row_count(list()), 1);
  EXPECT_GE(list_row_of(list(), "Victim", 0), 0);
}

// With "运行程序" and "禁止连网" ticked the rule comes first: the stand-in netsh and the target write
// into one log, so its order is the order of the two.
TEST_F(NetworkTest, BlockIsAddedBeforeTheProgramStarts) {
  app_ = std::make_unique<PravexApp>(
      std::vector<std::string>{"PRAVEX_NETSH_LOG=" + netsh_log_, "PRAVEX_TARGET_LOG=" + netsh_log_,
                               "PRAVEX_NETSH_DELAY_MS=1500"},
      std::string());
  ASSERT_TRUE(app_->main());
  for (const char* box_caption : {"禁止连网", "运行程序"}) {
    HWND box = app_->find(box_caption, "Button");
    ASSERT_NE(box, nullptr) << box_caption;
    if (!is_checked(box)) click(box);
  }
  block(target_);
  EXPECT_EQ(result(), kBlocked);
  ASSERT_TRUE(wait_until([this] { return logged().size() > add_line(kDemoRule, target_).size(); }, 20000))
      << logged();
  const std::string log = logged();
  EXPECT_EQ(log.substr(0, add_line(kDemoRule, target_).size()), add_line(kDemoRule, target_)) << log;
  EXPECT_NE(log.find(target_, add_line(kDemoRule, target_).size()), std::string::npos) << log;
}

// Wine has no firewall service: a failed delete can never be told from a stopped service there, so
// the record stays whatever "show rule" would say (the running firewall's answer is tested natively
// and in the Win32-layer tests).
TEST_F(NetworkTest, FailedDeleteKeepsTheRecordWhileNoRunningFirewallSaysItsRuleIsGone) {
  const struct {
    const char* name;
    const char* delete_exit;
    const char* show_exit;
    bool kept;
    std::string text;
  } cases[] = {
      {"rule removed by hand", "1", "1", true, kUnblockFailed},
      {"delete refused", "1", "0", true, kUnblockFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forget();
    store_record(kDemoRule, "2021年01月26日13时45分12秒");
    start({std::string("PRAVEX_NETSH_EXIT_DELETE=") + c.delete_exit,
           std::string("PRAVEX_NETSH_EXIT_SHOW=") + c.show_exit});
    show_blocked_list();
    unblock_row_named(kDemoRule);
    EXPECT_EQ(result(), c.text);
    EXPECT_EQ(logged(), delete_line(kDemoRule));
    EXPECT_EQ(record(kDemoRule) != "<absent>", c.kept);
    EXPECT_EQ(list_row_of(list(), kDemoRule, 0) >= 0, c.kept);
  }
}

// Unblocking waits for netsh too; asked for while a run waits, it must not run beside it.
TEST_F(NetworkTest, RemovalAskedForDuringARunDoesNothing) {
  store_record("无名程序", "2021年01月26日13时45分12秒");
  start({"PRAVEX_NETSH_DELAY_MS=3000"});
  show_blocked_list();
  set_text(app_->control(ids::kPathBox), target_);
  post_click(app_->find("执行任务"));
  ASSERT_TRUE(wait_until([this] { return result() == "已赐予该程序以下权限\r\n"; })) << result();
  unblock_row_named("无名程序");  // returns once the tool has handled it
  ASSERT_FALSE(file_exists(netsh_log_)) << "the removal came after the run";
  EXPECT_EQ(result(), "已赐予该程序以下权限\r\n");
  EXPECT_TRUE(wait_until([this] { return result() == kBlocked; }, 20000)) << result();
  EXPECT_EQ(logged(), add_line(kDemoRule, target_));
  EXPECT_NE(record("无名程序"), "<absent>");
}

// A list switch asked for while an unblock waits for netsh comes after it: the removal's refill
// cannot then show blocked rows under another list's mode.
TEST_F(NetworkTest, ListSwitchDuringAnUnblockWaitsForItsEnd) {
  store_record(kDemoRule, "2021年01月26日13时45分12秒");
  start({"PRAVEX_NETSH_DELAY_MS=3000"});
  show_blocked_list();
  const int row = list_row_of(list(), kDemoRule, 0);
  ASSERT_GE(row, 0);
  select_list_row(list(), row);
  PostMessageA(app_->main(), WM_COMMAND, MAKEWPARAM(ids::kMenuRemovePermission, 0), 0);
  Sleep(1000);  // the removal now waits for netsh
  ASSERT_FALSE(file_exists(netsh_log_)) << "netsh had already ended";
  post_click(app_->find("查询DEP数据保护列表"));
  Sleep(500);
  EXPECT_EQ(SendMessageA(list(), LVM_GETCOLUMNWIDTH, 0, 0), 160) << "the blocked list stays while netsh runs";
  // The removal ends (the DEP list, opening after it, may then write its own note in the result box).
  ASSERT_TRUE(wait_until([this] { return record(kDemoRule) == "<absent>"; }, 20000)) << result();
  // Then the DEP list, as asked: its own widths, and no row of the blocked list.
  EXPECT_TRUE(wait_until([this] { return SendMessageA(list(), LVM_GETCOLUMNWIDTH, 0, 0) == 320; }))
      << SendMessageA(list(), LVM_GETCOLUMNWIDTH, 0, 0);
  EXPECT_EQ(list_row_of(list(), kDemoRule, 0), -1);
  EXPECT_TRUE(IsWindowVisible(app_->control(ids::kListPanel)));
}

TEST_F(NetworkTest, ProgramWithoutAProductNameIsBlockedUnderItsFileName) {
  const std::string program = folder_.path() + "无名 程序.exe";
  ASSERT_TRUE(CopyFileA((test_bin_dir() + "target_app_no_product.exe").c_str(), program.c_str(), FALSE));
  start();
  show_blocked_list();
  block(program);
  EXPECT_EQ(result(), kBlocked);
  EXPECT_EQ(logged(), add_line("无名程序", program));
  EXPECT_NE(record("无名程序"), "<absent>");
  EXPECT_GE(list_row_of(list(), "无名程序", 0), 0);
  EXPECT_EQ(record(""), "<absent>");
}

TEST_F(NetworkTest, NetshBesidePravexIsNeverStarted) {
  const std::string program = folder_.path() + "Pravex.exe";
  ASSERT_TRUE(CopyFileA((test_bin_dir() + "Pravex.exe").c_str(), program.c_str(), FALSE));
  // A program that leaves a mark when started, planted where a search would find netsh first.
  ASSERT_TRUE(
      CopyFileA((test_bin_dir() + "target_app.exe").c_str(), (folder_.path() + "netsh.exe").c_str(), FALSE));
  start({}, program);
  block(target_);
  EXPECT_EQ(result(), kBlocked);
  EXPECT_EQ(logged(), add_line(kDemoRule, target_));
  Sleep(500);
  EXPECT_FALSE(file_exists(planted_log_)) << read_file(planted_log_);
  app_.reset();  // the copy must end before its folder goes
}

TEST_F(NetworkTest, KeywordProductNameIsRefusedWithoutAnyCommand) {
  start();
  block(test_bin_dir() + "target_app_all.exe");  // ProductName "a l l"
  EXPECT_EQ(result(), kKeywordRefused);
  Sleep(300);
  EXPECT_FALSE(file_exists(netsh_log_)) << logged();
  EXPECT_EQ(record("all"), "<absent>");
}

TEST_F(NetworkTest, FileDroppedWhileNetshRunsIsTakenInAfterTheRun) {
  start({"PRAVEX_NETSH_DELAY_MS=3000"});
  const std::string second = test_bin_dir() + "target_app_no_product.exe";
  set_text(app_->control(ids::kPathBox), target_);
  post_click(app_->find("执行任务"));
  // The run has written its report and now waits for netsh.
  ASSERT_TRUE(wait_until([this] { return result() == "已赐予该程序以下权限\r\n"; })) << result();
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  drag_files_onto(app_->control(ids::kResultBox), {second});
  OleUninitialize();
  ASSERT_FALSE(file_exists(netsh_log_)) << "the drop came after the run";
  EXPECT_EQ(text_of(app_->control(ids::kPathBox)), target_) << "the path box stays while the run lasts";
  // The first program is blocked; the dropped one is taken in after, in a run of its own.
  EXPECT_TRUE(wait_until([this, &second] { return logged().find(second) != std::string::npos; }, 20000))
      << logged();
  EXPECT_EQ(logged(), add_line(kDemoRule, target_) + add_line("target_app_no_product", second));
  EXPECT_TRUE(wait_until([this] { return result() == kBlocked; }));
  EXPECT_EQ(text_of(app_->control(ids::kPathBox)), second);
  EXPECT_NE(record(kDemoRule), "<absent>");
  EXPECT_NE(record("target_app_no_product"), "<absent>");
}

}  // namespace
}  // namespace pravex::e2e
