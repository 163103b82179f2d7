/*
 * Drives unblock_program and the blocked list's removal against FakeOperations, a fake firewall
 * that logs each operation as a short string so a test can compare the exact order of calls. The
 * fake keeps its rules as name and program pairs and its records and recorded programs in maps,
 * which the tests read back afterwards. Flags on the fake make the delete command refuse, the
 * existence query give no answer, the record delete fail or the firewall service read as stopped.
 * Across the cases, a record goes only after a successful rule delete or when a running firewall
 * answers that no rule of the name is left.
 */
#include "network/unblocking.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "lists/permission_lists_fakes_test.h"

namespace pravex {
namespace {

// The firewall's rules (name and program) and the records as the fake sees them, and every call in
// order.
class FakeOperations : public UnblockOperations {
 public:
  // Each rule is a name and a program path, and several rules may share a name; an empty program
  // is a rule inserted without one.
  std::set<std::pair<std::string, std::string>> rules;
  // Record name to its stored text; the tests count entries here to see whether unblocking kept or
  // removed the record.
  std::map<std::string, std::string> records;
  // Record name to the program path that recorded_program hands back; delete_record and
  // forget_program both erase the entry.
  std::map<std::string, std::string> programs;  // beside the records
  // Each logged operation appends one string, so an expected list also proves which steps were
  // skipped.
  std::vector<std::string> calls;
  // The four flags default to success; a test turns one off to make the delete refuse, the query
  // give no answer, the record delete fail or the service read as stopped.
  bool netsh_accepts = true;
  bool netsh_answers = true;
  bool record_deletes = true;
  bool service_runs = true;

  // Not logged, so no expected call list shows it; only KnownProgramDeletesOnlyItsOwnRule stores a
  // program, and every other test gets nullopt.
  std::optional<std::string> recorded_program(const std::string& rule_name) override {
    const auto found = programs.find(rule_name);
    if (found == programs.end()) return std::nullopt;
    return found->second;
  }
  bool firewall_running() override {
    calls.push_back("service");
    return service_runs;
  }
  // The call is logged even when refused. An empty program matches every rule of the name, a given
  // one only that pair: with {Demo, a} and {Demo, b}, deleting Demo with program a leaves {Demo,
  // b}. Returns true only when at least one rule went.
  bool delete_block_rule(const std::string& rule_name, const std::string& program) override {
    calls.push_back("delete " + rule_name + (program.empty() ? "" : " program=" + program));
    if (!netsh_accepts) return false;
    bool erased = false;
    for (auto rule = rules.begin(); rule != rules.end();) {
      const bool matches = rule->first == rule_name && (program.empty() || rule->second == program);
      erased = erased || matches;
      // erase returns the next iterator, so the loop advances either way without touching an
      // erased element.
      rule = matches ? rules.erase(rule) : std::next(rule);
    }
    return erased;
  }
  // nullopt is a query that cannot tell; otherwise the answer is whether any rule of this name
  // exists, whatever its program.
  std::optional<bool> block_rule_exists(const std::string& rule_name) override {
    calls.push_back("query " + rule_name);
    if (!netsh_answers) return std::nullopt;
    for (const auto& rule : rules) {
      if (rule.first == rule_name) return true;
    }
    return false;
  }
  bool delete_record(const std::string& rule_name) override {
    calls.push_back("forget " + rule_name);
    programs.erase(rule_name);
    // The program entry goes even when the delete is set to fail; with record_deletes false the &&
    // short-circuits, so the record itself stays in the map.
    return record_deletes && records.erase(rule_name) > 0;
  }
  void forget_program(const std::string& rule_name) override {
    calls.push_back("forget program " + rule_name);
    // Records are left alone: in the list tests the record is removed through the list system
    // instead.
    programs.erase(rule_name);
  }
};

// One row of the table test: the starting rule and flags, then the expected calls, outcome text
// and whether the record survives.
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
  // A successful delete goes straight to forget; a refused delete is followed by a query, and only
  // a definite "no rule" lets the record go. The keyword names, spaced or in capitals, and the
  // empty name skip the firewall and only forget the record.
  const UnblockCase cases[] = {
      {"rule deleted", "Demo", true, true, true, {"service", "delete Demo", "forget Demo"}, unblocked, false},
      {"rule removed by hand",
       "Demo",
       false,
       true,
       true,
       {"service", "delete Demo", "query Demo", "forget Demo"},
       unblocked,
       false},
      {"delete refused, rule still there",
       "Demo",
       true,
       false,
       true,
       {"service", "delete Demo", "query Demo"},
       failed,
       true},
      {"delete refused, netsh cannot tell",
       "Demo",
       true,
       false,
       false,
       {"service", "delete Demo", "query Demo"},
       failed,
       true},
      {"netsh cannot start at all",
       "Demo",
       false,
       false,
       false,
       {"service", "delete Demo", "query Demo"},
       failed,
       true},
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
    // Every case starts with a record of its rule name, so the last check counts 1 for kept and 0
    // for removed.
    ops.records[c.rule] = "2021年01月26日13时45分12秒";
    // Inserted with an empty program, which the plain delete matches when no program is recorded.
    if (c.rule_exists) ops.rules.insert({c.rule, ""});
    ops.netsh_accepts = c.netsh_accepts;
    ops.netsh_answers = c.netsh_answers;
    const UnblockOutcome outcome = unblock_program(c.rule, ops);
    EXPECT_EQ(ops.calls, c.calls) << c.name;
    EXPECT_EQ(outcome.text, c.text) << c.name;
    // The outcome's record_removed must agree with the map: both removed or both kept.
    EXPECT_EQ(outcome.record_removed, !c.record_kept) << c.name;
    EXPECT_EQ(ops.records.count(c.rule), c.record_kept ? 1u : 0u) << c.name;
  }
}

TEST(Unblock, RecordDeletionThatFailsIsReportedToTheCaller) {
  FakeOperations ops;
  ops.rules.insert({"Demo", ""});
  ops.record_deletes = false;
  // The rule delete works but the record delete fails: the text still reports the program
  // unblocked, while record_removed tells the caller the record is still there.
  const UnblockOutcome outcome = unblock_program("Demo", ops);
  EXPECT_EQ(outcome.text, "此程序已经可以正常连网\r\n");
  EXPECT_FALSE(outcome.record_removed);
}

// A record that says which program it blocks deletes that program's rule only: a rule of the same
// name that an administrator made for another program stays.
TEST(Unblock, KnownProgramDeletesOnlyItsOwnRule) {
  FakeOperations ops;
  ops.records["Demo"] = "2021年01月26日13时45分12秒";
  ops.programs["Demo"] = "C:\\Tools\\demo.exe";
  ops.rules = {{"Demo", "C:\\Tools\\demo.exe"}, {"Demo", "C:\\Admin\\other.exe"}};
  const UnblockOutcome outcome = unblock_program("Demo", ops);
  // The delete carries the recorded path, so only the matching pair is erased; no query follows
  // because a rule went.
  EXPECT_EQ(ops.calls,
            (std::vector<std::string>{"service", "delete Demo program=C:\\Tools\\demo.exe", "forget Demo"}));
  EXPECT_EQ(outcome.text, "此程序已经可以正常连网\r\n");
  EXPECT_EQ(ops.rules, (std::set<std::pair<std::string, std::string>>{{"Demo", "C:\\Admin\\other.exe"}}));
  EXPECT_TRUE(ops.records.empty());
  // delete_record cleared the recorded program as well.
  EXPECT_TRUE(ops.programs.empty());
}

// With the firewall service stopped, netsh fails as if no rule existed: the record stays, since the
// rule blocks again once the service runs. Only a running firewall's "no such rule" lets it go.
TEST(Unblock, RecordGoesAsRuleGoneOnlyWhileTheFirewallRuns) {
  const std::string unblocked = "此程序已经可以正常连网\r\n";
  const std::string failed = "未能删除此程序的防火墙规则，记录已保留\r\n";
  const struct {
    const char* name;
    bool service_runs;
    bool rule_exists;
    std::vector<std::string> calls;
    std::string text;
    bool record_kept;
  } cases[] = {
      {"service stopped, netsh fails", false, true, {"service", "delete Demo"}, failed, true},
      {"service stopped, no rule", false, false, {"service", "delete Demo"}, failed, true},
      {"service runs, no rule",
       true,
       false,
       {"service", "delete Demo", "query Demo", "forget Demo"},
       unblocked,
       false},
      {"service runs, rule left", true, true, {"service", "delete Demo", "query Demo"}, failed, true},
  };
  for (const auto& c : cases) {
    FakeOperations ops;
    ops.records["Demo"] = "2021年01月26日13时45分12秒";
    if (c.rule_exists) ops.rules.insert({"Demo", ""});
    ops.service_runs = c.service_runs;
    ops.netsh_accepts = false;  // a stopped service, or a rule that is not there
    // With every delete refused, firewall_running decides: stopped means no query and a kept
    // record even when no rule exists; running leads to the query, whose answer decides.
    const UnblockOutcome outcome = unblock_program("Demo", ops);
    EXPECT_EQ(ops.calls, c.calls) << c.name;
    EXPECT_EQ(outcome.text, c.text) << c.name;
    EXPECT_EQ(ops.records.count("Demo"), c.record_kept ? 1u : 0u) << c.name;
  }
}

using testing_support::FakeListSystem;
using testing_support::FakeListWindow;
using testing_support::kRecordsKey;

// The blocked list hands the selected row's name to unblocking, which reports and fills the list again.
class UnblockFromList : public testing::Test {
 protected:
  // Fills the blocked list from one record under root 4, selects that row and clears the events,
  // so each test sees only its own removal.
  void SetUp() override {
    system.keys["4 " + kRecordsKey] = {testing_support::value("演示程序", "2026年12月12日")};
    ops.records["演示程序"] = "2026年12月12日";
    fill_list(window, system, 3);
    window.selected = 0;
    window.events.clear();
  }
  void remove_selected() {
    // blocked_removal binds the window, system and fake operations into the step that
    // remove_selected_permission runs on the selected row.
    remove_selected_permission(window, system, 3, blocked_removal(window, system, ops));
  }
  // The list system names a deleted value by root, key and value name run together, as built here.
  std::vector<std::string> removed_record() const { return {"4 " + kRecordsKey + "演示程序"}; }

  FakeListWindow window;
  FakeListSystem system;
  FakeOperations ops;
};

TEST_F(UnblockFromList, UnblockingRunsTheDeleteCommandThenDeletesTheRecord) {
  ops.rules.insert({"演示程序", ""});
  remove_selected();
  // From the list, delete_record is never called: the calls end with forget program, and the
  // record value goes through the list system's delete.
  EXPECT_EQ(ops.calls, (std::vector<std::string>{"service", "delete 演示程序", "forget program 演示程序"}));
  EXPECT_EQ(system.deleted, removed_record());
  EXPECT_EQ(window.result, "此程序已经可以正常连网\r\n");
  EXPECT_EQ(window.events.front(), "begin") << "the list is filled again";
}

TEST_F(UnblockFromList, FailedDeleteCommandKeepsTheRecordWhileTheRuleMayExistAndSaysSo) {
  // Runs once with a query that finds the rule and once with one that cannot answer; state is
  // reset at the top because the fixture is not rebuilt between passes.
  for (const bool answers : {true, false}) {
    ops.calls.clear();
    ops.rules = {{"演示程序", ""}};
    ops.netsh_accepts = false;
    ops.netsh_answers = answers;
    remove_selected();
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"service", "delete 演示程序", "query 演示程序"}));
    EXPECT_TRUE(system.deleted.empty());
    EXPECT_EQ(window.result, "未能删除此程序的防火墙规则，记录已保留\r\n");
    // The row is still listed because the record was kept.
    EXPECT_EQ(window.rows.size(), 1u);
  }
}

TEST_F(UnblockFromList, RecordWhoseRuleIsGoneIsRemovedToo) {
  // No rule was inserted, so the refused delete is followed by a query that answers none, and the
  // record goes as if the delete had worked.
  ops.netsh_accepts = false;
  remove_selected();
  EXPECT_EQ(ops.calls, (std::vector<std::string>{"service", "delete 演示程序", "query 演示程序",
                                                 "forget program 演示程序"}));
  EXPECT_EQ(system.deleted, removed_record());
  EXPECT_EQ(window.result, "此程序已经可以正常连网\r\n");
}

// Record names the code page cannot hold come back alike; the record removed is the row's own.
TEST(UnblockFromListByName, RecordIsRemovedByItsExactName) {
  FakeListWindow window;
  FakeListSystem system;
  FakeOperations ops;
  // The two records share their narrow name and differ only in wide_name; selecting row 1 must
  // delete the value narrowed from the second's wide name and leave the first listed.
  RegistryValue first = testing_support::value("Demo?", "2026年12月12日");
  first.wide_name = u"Demo\u0E01";
  RegistryValue second = testing_support::value("Demo?", "2026年12月13日");
  second.wide_name = u"Demo\u0E02";
  system.keys["4 " + kRecordsKey] = {first, second};
  ops.netsh_accepts = false;  // no rule of the name is left
  fill_list(window, system, 3);
  window.selected = 1;
  remove_selected_permission(window, system, 3, blocked_removal(window, system, ops));
  EXPECT_EQ(system.deleted,
            std::vector<std::string>{"4 " + kRecordsKey + testing_support::narrow(second.wide_name)});
  ASSERT_EQ(window.rows.size(), 1u);
  EXPECT_EQ(window.names[0], first.wide_name);
}

}  // namespace
}  // namespace pravex
