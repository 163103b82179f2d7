#include "lists/permission_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <vector>

namespace pravex {
namespace {

const std::string kLayersKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
const std::string kRecordsKey = "SOFTWARE\\Qvmt\\";

using Row = std::array<std::string, 3>;

struct Colours {
  unsigned long text;
  unsigned long background;
  bool operator==(const Colours& other) const { return text == other.text && background == other.background; }
};

class FakeListWindow : public ListWindow {
 public:
  void begin_fill() override {
    rows.clear();
    events.push_back("begin");
  }
  void end_fill() override { events.push_back("end"); }
  void set_column_widths(const ColumnWidths& w) override { widths = {w.name, w.path, w.permission}; }
  void reserve_rows(std::size_t count) override { events.push_back("reserve " + std::to_string(count)); }
  int append_row(const std::string& first_cell) override {
    rows.push_back({first_cell, "", ""});
    events.push_back("row");
    return static_cast<int>(rows.size()) - 1;
  }
  void set_cell(int row, int column, const std::string& text) override { rows.at(row).at(column) = text; }
  std::string cell(int row, int column) override { return rows.at(row).at(column); }
  int selected_row() override { return selected; }
  void clear_row_colours() override {
    colours.clear();
    events.push_back("clear colours");
  }
  void set_row_colours(int row, unsigned long text, unsigned long background) override {
    colours[row] = {text, background};
  }
  void set_result(const std::string& text) override { result = text; }

  std::vector<Row> rows;
  std::array<int, 3> widths{-1, -1, -1};
  std::map<int, Colours> colours;
  std::vector<std::string> events;
  int selected = -1;
  std::string result = "before";
};

class FakeListSystem : public ListSystem {
 public:
  std::string enumerate_registry_values(int root, const std::string& key_path) override {
    enumerated.push_back(std::to_string(root) + " " + key_path);
    const auto found = keys.find(std::to_string(root) + " " + key_path);
    return found == keys.end() ? "" : found->second;
  }
  bool file_exists(const std::string& path) override { return existing.count(path) != 0; }
  std::string file_description(const std::string& path) override { return "描述 of " + path; }
  std::string describe_layers(const std::string& path) override { return "layers of " + path; }
  bool delete_registry_value(int root, const std::string& key_path, const std::string& name) override {
    deleted.push_back(std::to_string(root) + " " + key_path + name);
    const auto found = keys.find(std::to_string(root) + " " + key_path);
    if (!delete_succeeds || found == keys.end()) return false;
    found->second.clear();  // good enough: the tests delete from one-value keys
    return true;
  }
  bool delete_block_rule(const std::string& rule_name) override {
    rule_deletions.push_back(rule_name);
    return rule_deletion_succeeds;
  }
  std::optional<bool> block_rule_exists(const std::string& rule_name) override {
    rule_queries.push_back(rule_name);
    return rule_exists;
  }

  std::map<std::string, std::string> keys;  // "root key" -> value lines
  std::set<std::string> existing;
  std::vector<std::string> enumerated;
  std::vector<std::string> deleted;
  std::vector<std::string> rule_deletions;
  std::vector<std::string> rule_queries;
  std::optional<bool> rule_exists = true;
  bool delete_succeeds = true;
  bool rule_deletion_succeeds = true;
};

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
    remove_selected_permission(window, system, c.mode);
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
  remove_selected_permission(window, system, 1);
  EXPECT_EQ(system.deleted.size(), 1u);
  EXPECT_EQ(window.result, "before");
  EXPECT_TRUE(window.events.empty());
}

TEST(PermissionLists, UnblockingRunsTheDeleteCommandThenDeletesTheRecord) {
  FakeListWindow window;
  FakeListSystem system;
  system.keys["4 " + kRecordsKey] = "1|演示程序|2026年12月12日\r\n";
  fill_list(window, system, 3);
  window.selected = 0;
  remove_selected_permission(window, system, 3);
  EXPECT_EQ(system.rule_deletions, std::vector<std::string>{"演示程序"});
  EXPECT_EQ(system.deleted, std::vector<std::string>{"4 " + kRecordsKey + "演示程序"});
  EXPECT_EQ(window.result, "此程序已经可以正常连网\r\n");
  EXPECT_TRUE(window.rows.empty());
}

TEST(PermissionLists, FailedDeleteCommandKeepsTheRecordWhileTheRuleMayExistAndSaysSo) {
  for (const std::optional<bool> exists : {std::optional<bool>(true), std::optional<bool>()}) {
    FakeListWindow window;
    FakeListSystem system;
    system.keys["4 " + kRecordsKey] = "1|演示程序|2026年12月12日\r\n";
    system.rule_deletion_succeeds = false;
    system.rule_exists = exists;
    fill_list(window, system, 3);
    window.selected = 0;
    remove_selected_permission(window, system, 3);
    EXPECT_EQ(system.rule_deletions, std::vector<std::string>{"演示程序"});
    EXPECT_EQ(system.rule_queries, std::vector<std::string>{"演示程序"});
    EXPECT_TRUE(system.deleted.empty());
    EXPECT_EQ(window.result, "未能删除此程序的防火墙规则，记录已保留\r\n");
    EXPECT_EQ(window.rows.size(), 1u);
  }
}

TEST(PermissionLists, RecordWhoseRuleIsGoneIsRemovedToo) {
  FakeListWindow window;
  FakeListSystem system;
  system.keys["4 " + kRecordsKey] = "1|演示程序|2026年12月12日\r\n";
  system.rule_deletion_succeeds = false;
  system.rule_exists = false;
  fill_list(window, system, 3);
  window.selected = 0;
  remove_selected_permission(window, system, 3);
  EXPECT_EQ(system.deleted, std::vector<std::string>{"4 " + kRecordsKey + "演示程序"});
  EXPECT_EQ(window.result, "此程序已经可以正常连网\r\n");
  EXPECT_TRUE(window.rows.empty());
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
    remove_selected_permission(window, system, mode);
    EXPECT_TRUE(system.deleted.empty()) << mode;
    EXPECT_TRUE(system.rule_deletions.empty()) << mode;
    EXPECT_TRUE(system.rule_queries.empty()) << mode;
    EXPECT_EQ(window.result, "before") << mode;
  }
}

}  // namespace
}  // namespace pravex
