#include "network/network_step.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "base/gbk_text.h"

namespace pravex {
namespace {

const std::string kPath = "C:\\Program Files\\演示 工具\\demo app.exe";
const std::string kTime = "2021年01月26日13时45分12秒";

class FakeWindow : public TaskWindow {
 public:
  std::string result = "已赐予该程序以下权限\r\n";
  std::string path_text() override { return "the path box is not read"; }
  bool ticked(OptionBox) override { return false; }
  int compat_selection() override { return -1; }
  std::string compat_text() override { return {}; }
  void set_result(const std::string& text) override { result = text; }
  void append_result(const std::string& text) override { result += text; }
};

// The system as the fakes see it: the firewall's rules and the records, and every call in order.
struct FakeSystem {
  std::set<std::string> rules;
  std::map<std::string, std::string> records;
  std::vector<std::string> calls;
};

class FakeLists : public NetworkWindow {
 public:
  explicit FakeLists(FakeSystem& system) : system_(system) {}
  int mode = kNoList;
  std::vector<std::string> rows;  // first column of the list view
  bool red = false;

  int list_mode() override { return mode; }
  void fill_list(int list) override {
    system_.calls.push_back("fill " + std::to_string(list));
    rows.clear();
    if (list == kBlockedList) {
      for (const auto& record : system_.records) rows.push_back(record.first);
    } else {
      rows.push_back("C:\\other list.exe");
    }
  }
  bool list_holds(const std::string& text) override {
    system_.calls.push_back("search " + text);
    for (const std::string& row : rows) {
      if (upper_ascii(row) == upper_ascii(text)) return true;
    }
    return false;
  }
  void show_result_in_red() override {
    system_.calls.push_back("red");
    red = true;
  }

 private:
  FakeSystem& system_;
};

class FakeOperations : public NetworkOperations {
 public:
  explicit FakeOperations(FakeSystem& system) : system_(system) {}
  std::string product = "Pravex Demo App";
  bool enabled = true;
  bool netsh_accepts = true;
  bool record_writes = true;

  std::string product_name(const std::string& path) override {
    system_.calls.push_back("product " + path);
    return product;
  }
  bool firewall_enabled() override {
    system_.calls.push_back("probe");
    return enabled;
  }
  void start_firewall_service() override { system_.calls.push_back("service"); }
  bool add_block_rule(const std::string& rule_name, const std::string& path) override {
    system_.calls.push_back("add " + rule_name + " " + path);
    if (netsh_accepts) system_.rules.insert(rule_name);
    return netsh_accepts;
  }
  bool delete_block_rule(const std::string& rule_name) override {
    system_.calls.push_back("delete " + rule_name);
    return netsh_accepts && system_.rules.erase(rule_name) > 0;
  }
  std::string date_time_text() override { return kTime; }
  bool write_record(const std::string& rule_name, const std::string& data) override {
    system_.calls.push_back("record " + rule_name + " " + data);
    if (record_writes) system_.records[rule_name] = data;
    return record_writes;
  }

 private:
  FakeSystem& system_;
};

class NetworkStepTest : public testing::Test {
 protected:
  using Calls = std::vector<std::string>;
  FakeSystem system;
  FakeWindow window;
  FakeLists lists{system};
  FakeOperations ops{system};
};

// The blocked list reads the records from the key its stored text names: the one written here.
TEST(NetworkStepRecords, ListReadsTheKeyTheStepWrites) { EXPECT_EQ(record_key_path(), kRecordKey); }

TEST_F(NetworkStepTest, BlocksInOrderAndRecordsTheTime) {
  lists.mode = kDepList;
  network_step(window, lists, ops, kPath, true);
  EXPECT_EQ(system.calls,
            (Calls{"fill 3", "product " + kPath, "probe", "search PravexDemoApp",
                   "add PravexDemoApp " + kPath, "record PravexDemoApp " + kTime, "fill 3", "fill 2"}));
  EXPECT_EQ(window.result, "此程序已被禁止连接网络\r\n");
  EXPECT_EQ(system.records, (std::map<std::string, std::string>{{"PravexDemoApp", kTime}}));
  EXPECT_FALSE(lists.red);
}

TEST_F(NetworkStepTest, FirewallSwitchedOffGetsItsServiceStartedFirst) {
  ops.enabled = false;
  network_step(window, lists, ops, kPath, true);
  EXPECT_EQ(system.calls, (Calls{"fill 3", "product " + kPath, "probe", "service", "search PravexDemoApp",
                                 "add PravexDemoApp " + kPath, "record PravexDemoApp " + kTime, "fill 3"}));
  EXPECT_EQ(window.result, "此程序已被禁止连接网络\r\n");
}

TEST_F(NetworkStepTest, AlreadyBlockedNameInAnyLetterCaseIsRefusedInRed) {
  for (const char* product : {"Pravex Demo App", "PRAVEX demo app", "pravexdemoapp"}) {
    FakeSystem s;
    s.records["PravexDemoApp"] = "earlier";
    FakeWindow w;
    FakeLists l{s};
    FakeOperations o{s};
    o.product = product;
    network_step(w, l, o, "C:\\another copy.exe", true);
    EXPECT_EQ(w.result, "此文件已经添加过无需重复添加") << product;
    EXPECT_TRUE(l.red) << product;
    EXPECT_EQ(s.records, (std::map<std::string, std::string>{{"PravexDemoApp", "earlier"}})) << product;
    for (const std::string& call : s.calls) EXPECT_NE(call.rfind("add ", 0), 0u) << call;
  }
}

TEST_F(NetworkStepTest, OnlyAWholeNameCountsAsBlocked) {
  system.records["PravexDemoAppPlus"] = "earlier";
  system.records["PravexDemo"] = "earlier";
  network_step(window, lists, ops, kPath, true);
  EXPECT_EQ(window.result, "此程序已被禁止连接网络\r\n");
  EXPECT_EQ(system.records.at("PravexDemoApp"), kTime);
}

TEST_F(NetworkStepTest, RuleNetshRefusedLeavesNoRecordAndSaysSo) {
  ops.netsh_accepts = false;
  network_step(window, lists, ops, kPath, true);
  EXPECT_TRUE(system.records.empty());
  EXPECT_EQ(window.result, "未能禁止此程序连接网络，防火墙未接受规则\r\n");
}

TEST_F(NetworkStepTest, RecordThatCannotBeWrittenTakesTheRuleBack) {
  ops.record_writes = false;
  network_step(window, lists, ops, kPath, true);
  EXPECT_TRUE(system.rules.empty());
  EXPECT_TRUE(system.records.empty());
  EXPECT_EQ(system.calls.at(6), "delete PravexDemoApp");
  EXPECT_EQ(window.result, "未能禁止此程序连接网络，防火墙未接受规则\r\n");
}

TEST_F(NetworkStepTest, ProgramWithoutAProductNameIsBlockedUnderItsFileName) {
  ops.product = "";
  network_step(window, lists, ops, kPath, true);
  EXPECT_EQ(system.records, (std::map<std::string, std::string>{{"demoapp", kTime}}));
  EXPECT_EQ(window.result, "此程序已被禁止连接网络\r\n");
}

TEST_F(NetworkStepTest, NamesNetshCannotTakeAreRefusedWithoutACommand) {
  const struct {
    const char* product;
    const char* path;
    const char* text;
  } cases[] = {
      {"a l l", "C:\\Tools\\demo.exe", "此程序的名称会被防火墙当作全部规则，无法禁止连网\r\n"},
      {"ALL", "C:\\Tools\\demo.exe", "此程序的名称会被防火墙当作全部规则，无法禁止连网\r\n"},
      {"", "C:\\Tools\\All.exe", "此程序的名称会被防火墙当作全部规则，无法禁止连网\r\n"},
      {"", "C:\\Tools\\ .exe", "无法从此程序得到规则名称，无法禁止连网\r\n"},
      {"\"\"", "C:\\Tools\\demo.exe", "无法从此程序得到规则名称，无法禁止连网\r\n"},
  };
  for (const auto& c : cases) {
    FakeSystem s;
    FakeWindow w;
    FakeLists l{s};
    FakeOperations o{s};
    o.product = c.product;
    network_step(w, l, o, c.path, true);
    EXPECT_EQ(w.result, c.text) << c.product << c.path;
    EXPECT_TRUE(s.records.empty());
    EXPECT_TRUE(s.rules.empty());
    for (const std::string& call : s.calls) {
      EXPECT_NE(call.rfind("add ", 0), 0u) << call;
      EXPECT_NE(call.rfind("search ", 0), 0u) << call;
    }
  }
}

TEST_F(NetworkStepTest, WithoutNoNetworkOnlyTheListOnShowIsRefreshed) {
  for (int mode : {0, 1, 2, 3, 7}) {
    FakeSystem s;
    FakeWindow w;
    FakeLists l{s};
    FakeOperations o{s};
    l.mode = mode;
    network_step(w, l, o, kPath, false);
    const Calls expected = mode >= 1 && mode <= 3 ? Calls{"fill " + std::to_string(mode)} : Calls{};
    EXPECT_EQ(s.calls, expected) << mode;
    EXPECT_EQ(w.result, "已赐予该程序以下权限\r\n");
  }
}

}  // namespace
}  // namespace pravex
