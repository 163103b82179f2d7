/*
 * Runs network_step against the shared fakes, one case per path through it. It checks the exact
 * call sequence, the result text, the records and the red flag for success, a firewall switched
 * off, an already blocked program, a refused add, a failed record write, names netsh cannot take
 * and runs without no_network. The fixture shares one FakeSystem among the window, lists and
 * operations. Tests that need a fresh system per case build their own. The last two tests call
 * choose_block_name and alternative_rule_name directly with hand-made records.
 */
#include "network/network_step.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/gbk_text.h"
#include "network/network_fakes_test.h"

namespace pravex {
namespace {

using testing_fakes::FakeLists;
using testing_fakes::FakeOperations;
using testing_fakes::FakeSystem;
using testing_fakes::FakeWindow;
using testing_fakes::kPath;
using testing_fakes::kTime;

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

// The dependency list is on show, so the refresh at the end fills list 2 after the step's own two
// fills of the blocked list 3. The notes are asked for only once the record is written.
TEST_F(NetworkStepTest, BlocksInOrderAndRecordsTheTime) {
  lists.mode = kDepList;
  network_step(window, lists, ops, kPath, true);
  EXPECT_EQ(system.calls, (Calls{"fill 3", "product " + kPath, "probe", "records",
                                 "add PravexDemoApp " + kPath, "program PravexDemoApp " + kPath,
                                 "record PravexDemoApp " + kTime, "fill 3", "notes", "fill 2"}));
  EXPECT_EQ(window.result, "此程序已被禁止连接网络\r\n");
  EXPECT_EQ(system.records, (std::map<std::string, std::string>{{"PravexDemoApp", kTime}}));
  EXPECT_FALSE(lists.red);
}

// A false probe starts the service before the records are read. The probe is not repeated
// afterwards.
TEST_F(NetworkStepTest, FirewallSwitchedOffGetsItsServiceStartedFirst) {
  ops.enabled = false;
  network_step(window, lists, ops, kPath, true);
  EXPECT_EQ(system.calls,
            (Calls{"fill 3", "product " + kPath, "probe", "service", "records", "add PravexDemoApp " + kPath,
                   "program PravexDemoApp " + kPath, "record PravexDemoApp " + kTime, "fill 3", "notes"}));
  EXPECT_EQ(window.result, "此程序已被禁止连接网络\r\n");
}

// All three product names give the record's name once case is ignored. The record has no stored
// program, so another path still counts as the same program and no rule is added.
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
    // rfind(prefix, 0) returns 0 only when the call starts with "add ", so this asserts that no
    // add was made.
    for (const std::string& call : s.calls) EXPECT_NE(call.rfind("add ", 0), 0u) << call;
  }
}

// Neither a longer nor a shorter recorded name matches, so the program is blocked under its own
// name and its record holds the time.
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
  EXPECT_TRUE(system.programs.empty());
  // The first five calls are fill, product, probe, records and add. After them comes the write
  // that fails, then the rollback: forget before delete.
  EXPECT_EQ(Calls(system.calls.begin() + 5, system.calls.end()),
            (Calls{"program PravexDemoApp " + kPath, "record PravexDemoApp " + kTime, "forget PravexDemoApp",
                   "delete PravexDemoApp " + kPath}));
  EXPECT_EQ(window.result, "未能禁止此程序连接网络，防火墙未接受规则\r\n");
}

// The success text stays as it is; what the firewall's policy says against the rule follows it.
TEST_F(NetworkStepTest, NotesOfThePolicyFollowTheSuccessText) {
  ops.notes = "注意：组策略不使用本机防火墙规则，此规则不会生效\r\n";
  network_step(window, lists, ops, kPath, true);
  EXPECT_EQ(window.result, "此程序已被禁止连接网络\r\n注意：组策略不使用本机防火墙规则，此规则不会生效\r\n");
}

// A refused or timed-out add may have left its rule all the same: the firewall is asked, and a
// rule it has is deleted for this program only, so no rule of the tool's is left without a record.
TEST_F(NetworkStepTest, FailedAddTakesBackARuleItMayHaveLeft) {
  // Third case: the query returns nothing, which is not false, so the delete is still sent. The
  // take-back leans to removing the rule.
  const struct {
    const char* name;
    bool leaves_rule;
    bool netsh_answers;
    Calls after_add;
  } cases[] = {
      {"rule left", true, true, {"query PravexDemoApp", "delete PravexDemoApp " + kPath}},
      {"no rule", false, true, {"query PravexDemoApp"}},
      {"firewall cannot tell", false, false, {"query PravexDemoApp", "delete PravexDemoApp " + kPath}},
  };
  for (const auto& c : cases) {
    FakeSystem s;
    FakeWindow w;
    FakeLists l{s};
    FakeOperations o{s};
    o.netsh_accepts = false;
    o.add_leaves_rule = c.leaves_rule;
    o.netsh_answers = c.netsh_answers;
    network_step(w, l, o, kPath, true);
    Calls expected{"add PravexDemoApp " + kPath};
    expected.insert(expected.end(), c.after_add.begin(), c.after_add.end());
    // Skips fill, product, probe and records, leaving add and whatever the take-back calls.
    EXPECT_EQ(Calls(s.calls.begin() + 4, s.calls.end()), expected) << c.name;
    EXPECT_TRUE(s.rules.empty()) << c.name;
    EXPECT_TRUE(s.records.empty()) << c.name;
    EXPECT_EQ(w.result, "未能禁止此程序连接网络，防火墙未接受规则\r\n") << c.name;
  }
}

// notepad.exe and mspaint.exe share one ProductName: each gets a rule and a record of its own, and
// only the same program again is told it is already blocked.
TEST_F(NetworkStepTest, SecondProgramOfOneProductNameGetsANameOfItsOwn) {
  // Both programs share one product name. The second finds the first's record holding another
  // path, so it gets the n = 1 alternative. A third run of the second path in other letter case
  // matches the program stored beside that alternative.
  const std::string first = "C:\\Windows\\notepad.exe";
  const std::string second = "C:\\Windows\\mspaint.exe";
  ops.product = "Microsoft Windows Operating System";
  network_step(window, lists, ops, first, true);
  network_step(window, lists, ops, second, true);
  EXPECT_EQ(window.result, "此程序已被禁止连接网络\r\n");
  EXPECT_EQ(system.programs,
            (std::map<std::string, std::string>{{"MicrosoftWindowsOperatingSystem", first},
                                                {"MicrosoftWindowsOperatingSystem(mspaint.exe)", second}}));
  EXPECT_EQ(system.rules, (std::set<std::string>{"MicrosoftWindowsOperatingSystem",
                                                 "MicrosoftWindowsOperatingSystem(mspaint.exe)"}));
  EXPECT_EQ(system.records.size(), 2u);
  network_step(window, lists, ops, "c:\\windows\\MSPAINT.EXE", true);
  EXPECT_EQ(window.result, "此文件已经添加过无需重复添加");
  EXPECT_TRUE(lists.red);
  EXPECT_EQ(system.rules.size(), 2u);
}

// With an empty product name, the rule name comes from the file name with blanks removed and
// letter case kept: demo app.exe gives demoapp.
TEST_F(NetworkStepTest, ProgramWithoutAProductNameIsBlockedUnderItsFileName) {
  ops.product = "";
  network_step(window, lists, ops, kPath, true);
  EXPECT_EQ(system.records, (std::map<std::string, std::string>{{"demoapp", kTime}}));
  EXPECT_EQ(window.result, "此程序已被禁止连接网络\r\n");
}

// Both refusals come before the records are read, so no call starts with "records" or "add". The
// empty-name check runs before the keyword check, so a name that cleans to nothing gets the
// no-name text.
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
      {"\"|\"", "C:\\Tools\\\t.exe", "无法从此程序得到规则名称，无法禁止连网\r\n"},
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
      EXPECT_NE(call.rfind("records", 0), 0u) << call;
    }
  }
}

// Modes 0 and 7 lie outside 1 to 3, so nothing is filled. The result text stays the fake's initial
// one in every mode.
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

// Which name a program is blocked under, from the records and the programs stored beside them.
TEST(BlockName, SameProgramIsBlockedOtherProgramsGetTheirOwnNameOldRecordsCountAsBlocked) {
  // An old record with no program is returned under its own spelling, dEMO rather than Demo. The
  // longer name DemoPlus never blocks Demo.
  const std::string path = "C:\\Tools\\demo.exe";
  const struct {
    const char* name;
    std::vector<BlockedRecord> records;
    bool already_blocked;
    std::string chosen;
  } cases[] = {
      {"no record", {}, false, "Demo"},
      {"same path", {{"Demo", path}}, true, "Demo"},
      {"same path in other letter case", {{"Demo", std::string("c:\\TOOLS\\Demo.EXE")}}, true, "Demo"},
      {"same path under its own name",
       {{"Demo", "C:\\Other\\x.exe"}, {"Demo(demo.exe)", path}},
       true,
       "Demo(demo.exe)"},
      {"other path", {{"Demo", "C:\\Other\\demo.exe"}}, false, "Demo(demo.exe)"},
      {"name in other letter case, other path", {{"DEMO", "C:\\Other\\x.exe"}}, false, "Demo(demo.exe)"},
      {"other path, its own name taken too",
       {{"Demo", "C:\\A\\demo.exe"}, {"Demo(demo.exe)", "C:\\B\\demo.exe"}},
       false,
       "Demo(demo.exe,2)"},
      {"old record without a path", {{"Demo", std::nullopt}}, true, "Demo"},
      {"old record in other letter case", {{"dEMO", std::nullopt}}, true, "dEMO"},
      {"only a longer name recorded", {{"DemoPlus", "C:\\Other\\x.exe"}}, false, "Demo"},
  };
  for (const auto& c : cases) {
    const std::optional<BlockChoice> choice = choose_block_name(c.records, "Demo", path);
    ASSERT_TRUE(choice) << c.name;
    EXPECT_EQ(choice->already_blocked, c.already_blocked) << c.name;
    EXPECT_EQ(choice->name, c.chosen) << c.name;
  }
}

// Blanks go from the file name as well. n = 1 gets no number; n = 3 gets ",3" after the file name.
TEST(BlockName, AlternativeNamesAreCleanedAndWithoutBlanks) {
  EXPECT_EQ(alternative_rule_name("Demo", "C:\\Program Files\\my app.exe", 1), "Demo(myapp.exe)");
  EXPECT_EQ(alternative_rule_name("Demo", "C:\\Program Files\\my app.exe", 3), "Demo(myapp.exe,3)");
  EXPECT_EQ(alternative_rule_name("演示", "D:\\游戏\\程序.exe", 1), "演示(程序.exe)");
}

}  // namespace
}  // namespace pravex
