#include "lists/permission_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "lists/permission_lists_fakes_test.h"

namespace pravex {
namespace {

using namespace testing_support;

// The layer lists never hand a removal up to the blocked list's unblocking.
const RemoveBlocked kNoBlockedRemoval = [](const std::string& name) { ADD_FAILURE() << name; };

TEST(PermissionLists, StoredKeyTextsNameTheKeysTheWritersUse) {
  EXPECT_EQ(list_key_path(), kLayersKey);
  EXPECT_EQ(record_key_path(), kRecordsKey);
}

TEST(PermissionLists, KeyPathThatDidNotDecipherReadsNothing) {
  FakeListSystem system;
  system.keys["4 "] = "1|root value|x\r\n";
  system.keys["4 " + kRecordsKey] = "1|r|d\r\n";
  EXPECT_TRUE(read_list_lines(system, 4, "").empty());
  EXPECT_TRUE(system.enumerated.empty());
  EXPECT_EQ(read_list_lines(system, 4, kRecordsKey),
            (std::vector<std::vector<std::string>>{{"1", "r", "d"}}));
}

TEST(PermissionLists, EachListSetsItsColumnWidthsEvenWhenEmpty) {
  const struct {
    int mode;
    std::array<int, 3> widths;
  } cases[] = {{1, {180, 0, 250}}, {2, {320, 0, 110}}, {3, {160, 270, 0}}};
  for (const auto& c : cases) {
    FakeListWindow window;
    FakeListSystem system;
    fill_list(window, system, c.mode);
    EXPECT_EQ(window.widths, c.widths) << c.mode;
    EXPECT_TRUE(window.rows.empty());
    EXPECT_EQ(window.events, (std::vector<std::string>{"begin", "clear colours", "reserve 0", "end"}));
  }
}

TEST(PermissionLists, UserEntryListShowsDescriptionsOrFileNamesOfMissingFiles) {
  FakeListWindow window;
  FakeListSystem system;
  system.keys["3 " + kLayersKey] =
      "1|C:\\有\\a.exe|RUNASADMIN \r\n1|C:\\gone\\旧 程序.exe|WIN7RTM\r\n1|noslash|x\r\n";
  system.existing = {"C:\\有\\a.exe"};
  fill_user_entry_list(window, system);
  EXPECT_EQ(system.enumerated, std::vector<std::string>{"3 " + kLayersKey});
  EXPECT_EQ(window.rows,
            (std::vector<Row>{{"描述 of C:\\有\\a.exe", "C:\\有\\a.exe", "layers of C:\\有\\a.exe"},
                              {"旧 程序.exe", "C:\\gone\\旧 程序.exe", "layers of C:\\gone\\旧 程序.exe"},
                              {"noslash", "noslash", "layers of noslash"}}));
  EXPECT_EQ(window.colours, (std::map<int, Colours>{{1, {0x808080, 0x800000}}, {2, {0x808080, 0x800000}}}));
  EXPECT_EQ(window.events,
            (std::vector<std::string>{"begin", "clear colours", "reserve 3", "row", "row", "row", "end"}));
}

// 81 5C is one character whose trail byte is a backslash: the name of the missing file keeps it.
TEST(PermissionLists, MissingFileNameIsCutAtARealSeparatorOnly) {
  FakeListWindow window;
  FakeListSystem system;
  system.keys["3 " + kLayersKey] = "1|C:\\gone\\\x81\x5C.exe|WIN7RTM\r\n";
  fill_user_entry_list(window, system);
  ASSERT_EQ(window.rows.size(), 1u);
  EXPECT_EQ(window.rows[0][0], "\x81\x5C.exe");
}

TEST(PermissionLists, LineWithoutAProgramGivesAnEmptyRow) {
  for (int mode : {1, 2}) {
    FakeListWindow window;
    FakeListSystem system;
    system.keys[std::to_string(mode == 1 ? 3 : 4) + " " + kLayersKey] = "1|C:\\a.exe|x\r\ny\r\n";
    system.existing = {"C:\\a.exe"};
    fill_list(window, system, mode);
    ASSERT_EQ(window.rows.size(), 2u) << mode;
    EXPECT_EQ(window.rows[1], (Row{"", "", ""})) << mode;
    EXPECT_TRUE(window.colours.empty()) << mode;
  }
}

TEST(PermissionLists, DepListLabelsEveryValueWhateverItsData) {
  FakeListWindow window;
  FakeListSystem system;
  system.keys["4 " + kLayersKey] =
      "1|C:\\a.exe|DisableNXShowUI\r\n1|C:\\b.exe|RUNASADMIN\r\n3|C:\\c.exe|\r\n";
  system.existing = {"C:\\a.exe", "C:\\b.exe", "C:\\c.exe"};
  fill_dep_list(window, system);
  EXPECT_EQ(window.rows, (std::vector<Row>{{"描述 of C:\\a.exe", "C:\\a.exe", "执行数据保护权限"},
                                           {"描述 of C:\\b.exe", "C:\\b.exe", "执行数据保护权限"},
                                           {"描述 of C:\\c.exe", "C:\\c.exe", "执行数据保护权限"}}));
  EXPECT_TRUE(window.colours.empty());
}

TEST(PermissionLists, BlockedListShowsRuleNamesAndDatesAndDropsOldColours) {
  FakeListWindow window;
  FakeListSystem system;
  window.colours[0] = {1, 2};
  system.keys["4 " + kRecordsKey] = "1|演示程序|2026年12月12日 19:30\r\n1|NoDate|\r\n3|Bin|\x01\r\n";
  fill_blocked_list(window, system);
  EXPECT_EQ(system.enumerated, std::vector<std::string>{"4 " + kRecordsKey});
  EXPECT_EQ(
      window.rows,
      (std::vector<Row>{{"演示程序", "2026年12月12日 19:30", ""}, {"NoDate", "", ""}, {"Bin", "\x01", ""}}));
  EXPECT_TRUE(window.colours.empty());
}

TEST(PermissionLists, RemovalFromTheLayerListsDeletesOnlyThatEntry) {
  const struct {
    int mode;
    std::string key;
    std::string deleted;
    std::string report;
  } cases[] = {
      {1, "3 " + kLayersKey, "3 " + kLayersKey + "C:\\a b\\程序.exe", "已删除此文件全部的属性权限\r\n"},
      {2, "4 " + kLayersKey, "4 " + kLayersKey + "C:\\a b\\程序.exe", "已删除此文件数据保护权限\r\n"},
  };
  for (const auto& c : cases) {
    FakeListWindow window;
    FakeListSystem system;
    system.keys[c.key] = "1|C:\\a b\\程序.exe|x\r\n";
    fill_list(window, system, c.mode);
    ASSERT_EQ(window.rows.size(), 1u);
    window.selected = 0;
    remove_selected_permission(window, system, c.mode, kNoBlockedRemoval);
    EXPECT_EQ(system.deleted, std::vector<std::string>{c.deleted});
    EXPECT_EQ(window.result, c.report);
    EXPECT_TRUE(window.rows.empty()) << "the list is filled again";
    EXPECT_TRUE(system.rule_deletions.empty());
  }
}

TEST(PermissionLists, FailedDeletionLeavesResultAndListAsTheyWere) {
  FakeListWindow window;
  FakeListSystem system;
  system.keys["3 " + kLayersKey] = "1|C:\\a.exe|x\r\n";
  system.delete_succeeds = false;
  fill_list(window, system, 1);
  window.selected = 0;
  window.events.clear();
  remove_selected_permission(window, system, 1, kNoBlockedRemoval);
  EXPECT_EQ(system.deleted.size(), 1u);
  EXPECT_EQ(window.result, "before");
  EXPECT_TRUE(window.events.empty());
}

TEST(PermissionLists, BlockedListHandsTheSelectedRuleNameUp) {
  FakeListWindow window;
  FakeListSystem system;
  system.keys["4 " + kRecordsKey] = "1|演示程序|2026年12月12日\r\n1|其他|2026年12月13日\r\n";
  fill_list(window, system, 3);
  window.selected = 1;
  std::vector<std::string> handed_up;
  remove_selected_permission(window, system, 3, [&](const std::string& name) { handed_up.push_back(name); });
  EXPECT_EQ(handed_up, std::vector<std::string>{"其他"});
  EXPECT_TRUE(system.deleted.empty());
  EXPECT_TRUE(system.rule_deletions.empty());
}

TEST(PermissionLists, NothingHappensWithoutASelectedRowOrAList) {
  for (int mode : {0, 1, 2, 3, 4}) {
    FakeListWindow window;
    FakeListSystem system;
    system.keys["4 " + kRecordsKey] = "1|r|d\r\n";
    system.keys["3 " + kLayersKey] = "1|C:\\a.exe|x\r\n";
    system.keys["4 " + kLayersKey] = "1|C:\\a.exe|x\r\n";
    window.rows = {{"r", "C:\\a.exe", ""}};
    window.selected = mode == 0 || mode == 4 ? 0 : -1;
    std::vector<std::string> handed_up;
    remove_selected_permission(window, system, mode,
                               [&](const std::string& name) { handed_up.push_back(name); });
    EXPECT_TRUE(handed_up.empty()) << mode;
    EXPECT_TRUE(system.deleted.empty()) << mode;
    EXPECT_TRUE(system.rule_deletions.empty()) << mode;
    EXPECT_TRUE(system.rule_queries.empty()) << mode;
    EXPECT_EQ(window.result, "before") << mode;
  }
}

}  // namespace
}  // namespace pravex
