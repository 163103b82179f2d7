#include "network/unblocking.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "lists/permission_lists_fakes_test.h"

namespace pravex {
namespace {

// The firewall's rules and the records as the fake sees them, and every call in order.
class FakeOperations : public UnblockOperations {
 public:
  std::set<std::string> rules;
  std::map<std::string, std::string> records;
  std::vector<std::string> calls;
  bool netsh_accepts = true;
  bool netsh_answers = true;
  bool record_deletes = true;

  bool delete_block_rule(const std::string& rule_name) override {
    calls.push_back("delete " + rule_name);
    return netsh_accepts && rules.erase(rule_name) > 0;
  }
  std::optional<bool> block_rule_exists(const std::string& rule_name) override {
    calls.push_back("query " + rule_name);
    if (!netsh_answers) return std::nullopt;
    return rules.count(rule_name) > 0;
  }
  bool delete_record(const std::string& rule_name) override {
    calls.push_back("forget " + rule_name);
    return record_deletes && records.erase(rule_name) > 0;
  }
};

struct UnblockCase {
  const char* name;
  std::string rule;
  bool rule_exists;
  bool netsh_accepts;
  bool netsh_answers;
  std::vector<std::string> calls;
  std::string text;
  bool record_kept;
};

TEST(Unblock, RecordGoesOnlyWhenNoRuleOfItsNameIsLeft) {
  const std::string unblocked = "此程序已经可以正常连网\r\n";
  const std::string failed = "未能删除此程序的防火墙规则，记录已保留\r\n";
  const UnblockCase cases[] = {
      {"rule deleted", "Demo", true, true, true, {"delete Demo", "forget Demo"}, unblocked, false},
      {"rule removed by hand",
       "Demo",
       false,
       true,
       true,
       {"delete Demo", "query Demo", "forget Demo"},
       unblocked,
       false},
      {"delete refused, rule still there",
       "Demo",
       true,
       false,
       true,
       {"delete Demo", "query Demo"},
       failed,
       true},
      {"delete refused, netsh cannot tell",
       "Demo",
       true,
       false,
       false,
       {"delete Demo", "query Demo"},
       failed,
       true},
      {"netsh cannot start at all", "Demo", false, false, false, {"delete Demo", "query Demo"}, failed, true},
      {"keyword name",
       "a l l",
       true,
       true,
       true,
       {"forget a l l"},
       "已删除此记录；此名称会被防火墙当作全部规则，未删除任何规则\r\n",
       false},
      {"keyword name in capitals",
       "ALL",
       true,
       true,
       true,
       {"forget ALL"},
       "已删除此记录；此名称会被防火墙当作全部规则，未删除任何规则\r\n",
       false},
      {"unnamed record", "", false, true, true, {"forget "}, unblocked, false},
  };
  for (const UnblockCase& c : cases) {
    FakeOperations ops;
    ops.records[c.rule] = "2021年01月26日13时45分12秒";
    if (c.rule_exists) ops.rules.insert(c.rule);
    ops.netsh_accepts = c.netsh_accepts;
    ops.netsh_answers = c.netsh_answers;
    const UnblockOutcome outcome = unblock_program(c.rule, ops);
    EXPECT_EQ(ops.calls, c.calls) << c.name;
    EXPECT_EQ(outcome.text, c.text) << c.name;
    EXPECT_EQ(outcome.record_removed, !c.record_kept) << c.name;
    EXPECT_EQ(ops.records.count(c.rule), c.record_kept ? 1u : 0u) << c.name;
  }
}

TEST(Unblock, RecordDeletionThatFailsIsReportedToTheCaller) {
  FakeOperations ops;
  ops.rules.insert("Demo");
  ops.record_deletes = false;
  const UnblockOutcome outcome = unblock_program("Demo", ops);
  EXPECT_EQ(outcome.text, "此程序已经可以正常连网\r\n");
  EXPECT_FALSE(outcome.record_removed);
}

using testing_support::FakeListSystem;
using testing_support::FakeListWindow;
using testing_support::kRecordsKey;

TEST(UnblockFromList, UnblockingRunsTheDeleteCommandThenDeletesTheRecord) {
  FakeListWindow window;
  FakeListSystem system;
  system.keys["4 " + kRecordsKey] = {testing_support::value("演示程序", "2026年12月12日")};
  fill_list(window, system, 3);
  window.selected = 0;
  remove_selected_permission(window, system, 3, blocked_removal(window, system));
  EXPECT_EQ(system.rule_deletions, std::vector<std::string>{"演示程序"});
  EXPECT_EQ(system.deleted, std::vector<std::string>{"4 " + kRecordsKey + "演示程序"});
  EXPECT_EQ(window.result, "此程序已经可以正常连网\r\n");
  EXPECT_TRUE(window.rows.empty());
}

TEST(UnblockFromList, FailedDeleteCommandKeepsTheRecordWhileTheRuleMayExistAndSaysSo) {
  for (const std::optional<bool> exists : {std::optional<bool>(true), std::optional<bool>()}) {
    FakeListWindow window;
    FakeListSystem system;
    system.keys["4 " + kRecordsKey] = {testing_support::value("演示程序", "2026年12月12日")};
    system.rule_deletion_succeeds = false;
    system.rule_exists = exists;
    fill_list(window, system, 3);
    window.selected = 0;
    remove_selected_permission(window, system, 3, blocked_removal(window, system));
    EXPECT_EQ(system.rule_deletions, std::vector<std::string>{"演示程序"});
    EXPECT_EQ(system.rule_queries, std::vector<std::string>{"演示程序"});
    EXPECT_TRUE(system.deleted.empty());
    EXPECT_EQ(window.result, "未能删除此程序的防火墙规则，记录已保留\r\n");
    EXPECT_EQ(window.rows.size(), 1u);
  }
}

TEST(UnblockFromList, RecordWhoseRuleIsGoneIsRemovedToo) {
  FakeListWindow window;
  FakeListSystem system;
  system.keys["4 " + kRecordsKey] = {testing_support::value("演示程序", "2026年12月12日")};
  system.rule_deletion_succeeds = false;
  system.rule_exists = false;
  fill_list(window, system, 3);
  window.selected = 0;
  remove_selected_permission(window, system, 3, blocked_removal(window, system));
  EXPECT_EQ(system.deleted, std::vector<std::string>{"4 " + kRecordsKey + "演示程序"});
  EXPECT_EQ(window.result, "此程序已经可以正常连网\r\n");
  EXPECT_TRUE(window.rows.empty());
}

// Record names the code page cannot hold come back alike; the record removed is the row's own.
TEST(UnblockFromList, RecordIsRemovedByItsExactName) {
  FakeListWindow window;
  FakeListSystem system;
  RegistryValue first = testing_support::value("Demo?", "2026年12月12日");
  first.wide_name = u"Demo\u0E01";
  RegistryValue second = testing_support::value("Demo?", "2026年12月13日");
  second.wide_name = u"Demo\u0E02";
  system.keys["4 " + kRecordsKey] = {first, second};
  system.rule_deletion_succeeds = false;
  system.rule_exists = false;
  fill_list(window, system, 3);
  window.selected = 1;
  remove_selected_permission(window, system, 3, blocked_removal(window, system));
  EXPECT_EQ(system.deleted,
            std::vector<std::string>{"4 " + kRecordsKey + testing_support::narrow(second.wide_name)});
  ASSERT_EQ(window.rows.size(), 1u);
  EXPECT_EQ(window.names[0], first.wide_name);
}

}  // namespace
}  // namespace pravex
