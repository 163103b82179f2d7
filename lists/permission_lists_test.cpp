/*
 * Tests the three permission lists through a fake window and a fake system: mode 1 is the
 * user-entry list (per-user layers under root 3, then machine-wide layers under root 4), mode 2 is
 * the DEP list (machine-wide layers), and mode 3 is the blocked list (records under root 4). Each
 * test fills a list, sometimes selects a row and removes it, then checks what the fakes recorded:
 * the keys enumerated, the values written or deleted, the window's rows, colours, per-row value
 * names, result text and its begin/row/end event order. Modes 0 and 4 are not lists and must do
 * nothing.
 */
#include "lists/permission_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "lists/permission_lists_fakes_test.h"

namespace pravex {
namespace {

using namespace testing_support;

// The layer lists never hand a removal up to the blocked list's unblocking.
const RemoveBlocked kNoBlockedRemoval = [](const std::string& name, const std::u16string&) {
  // Any call fails the test and prints the name it was handed, so a layer-list removal that
  // reached the blocked list's path would be caught.
  ADD_FAILURE() << name;
};

// The key paths exposed by the lists must equal the constants the fakes are keyed by, or every
// other test would read an empty key.
TEST(PermissionLists, StoredKeyTextsNameTheKeysTheWritersUse) {
  EXPECT_EQ(list_key_path(), kLayersKey);
  EXPECT_EQ(record_key_path(), kRecordsKey);
}

TEST(PermissionLists, KeyPathThatDidNotDecipherReadsNothing) {
  FakeListSystem system;
  system.keys["4 "] = {value("root value", "x")};
  system.keys["4 " + kRecordsKey] = {value("r", "d")};
  // An empty key path returns no values and does not even enumerate, although the fake holds a
  // value at the bare root.
  EXPECT_TRUE(read_list_values(system, 4, "").values.empty());
  EXPECT_TRUE(system.enumerated.empty());
  const ValueListing listing = read_list_values(system, 4, kRecordsKey);
  ASSERT_EQ(listing.values.size(), 1u);
  EXPECT_EQ(listing.values[0].wide_name, u"r");
}

// Each mode sets its own three widths even with no rows; for example, mode 3 gives the path column
// 270 and hides the permission column with 0.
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
    // Even an empty fill keeps the full sequence, so the view is always released from its held
    // state by "end".
    EXPECT_EQ(window.events, (std::vector<std::string>{"begin", "clear colours", "reserve 0", "end"}));
  }
}

// Present files show the fake's description; a missing file shows the text after its last
// backslash; a name with no backslash is shown whole. Known tokens become labels, and an unknown
// token such as "x" is kept with a trailing space.
TEST(PermissionLists, UserEntryListShowsDescriptionsOrFileNamesOfMissingFiles) {
  FakeListWindow window;
  FakeListSystem system;
  system.keys["3 " + kLayersKey] = {value("C:\\有\\a.exe", "RUNASADMIN "),
                                    value("C:\\gone\\旧 程序.exe", "WIN7RTM"), value("noslash", "x")};
  system.existing = {"C:\\有\\a.exe"};
  fill_user_entry_list(window, system);
  // The per-user key is read first and the machine-wide key second, even though the machine-wide
  // key here is empty.
  EXPECT_EQ(system.enumerated, (std::vector<std::string>{"3 " + kLayersKey, "4 " + kLayersKey}));
  EXPECT_EQ(window.rows, (std::vector<Row>{{"描述 of C:\\有\\a.exe", "C:\\有\\a.exe", "管理权限 "},
                                           {"旧 程序.exe", "C:\\gone\\旧 程序.exe", "兼容windows7 "},
                                           {"noslash", "noslash", "x "}}));
  // Only rows 1 and 2, whose files are missing, get the colour pair; row 0's file exists and gets
  // none.
  EXPECT_EQ(window.colours, (std::map<int, Colours>{{1, {0x808080, 0x800000}}, {2, {0x808080, 0x800000}}}));
  EXPECT_EQ(window.events,
            (std::vector<std::string>{"begin", "clear colours", "reserve 3", "row", "row", "row", "end"}));
}

// 81 5C is one character whose trail byte is a backslash: the name of the missing file keeps it.
TEST(PermissionLists, MissingFileNameIsCutAtARealSeparatorOnly) {
  // The stored name's bytes are kept as they are in the first column.
  FakeListWindow window;
  FakeListSystem system;
  system.keys["3 " + kLayersKey] = {value("C:\\gone\\\x81\x5C.exe", "WIN7RTM")};
  fill_user_entry_list(window, system);
  ASSERT_EQ(window.rows.size(), 1u);
  EXPECT_EQ(window.rows[0][0], "\x81\x5C.exe");
}

// Other programs write these values too, with any data: a line break and a bar in the data, or the
// key's unnamed value, never make a row, so no row can remove another program's entry.
TEST(PermissionLists, EveryRowIsOneNamedValue) {
  // Mode 1 reads root 3 and the others root 4; mode 3 reads the records key instead of the layers
  // key.
  for (int mode : {1, 2, 3}) {
    FakeListWindow window;
    FakeListSystem system;
    const std::string key = mode == 3 ? kRecordsKey : kLayersKey;
    const std::string root = mode == 1 ? "3 " : "4 ";
    // The first value's data holds a line break and a bar after the token; the second value is the
    // key's unnamed value.
    system.keys[root + key] = {value("C:\\a.exe", "DisableNXShowUI x\r\n|C:\\other.exe\r\n", 3),
                               value("", "DisableNXShowUI"), value("C:\\other.exe", "DisableNXShowUI")};
    system.existing = {"C:\\a.exe", "C:\\other.exe"};
    fill_list(window, system, mode);
    // Only the two named values become rows; the unnamed one is skipped in every mode.
    ASSERT_EQ(window.rows.size(), 2u) << mode;
    EXPECT_EQ(window.rows[0][mode == 3 ? 0 : 1], "C:\\a.exe") << mode;
    // Each row keeps the exact wide value name by row index, and removal relies on this name
    // rather than on the shown text.
    EXPECT_EQ(window.names, (std::map<int, std::u16string>{{0, u"C:\\a.exe"}, {1, u"C:\\other.exe"}}))
        << mode;
    window.selected = 0;
    // The blocked list hands its removal up with the record's exact name; here it deletes just that.
    remove_selected_permission(window, system, mode, [&](const std::string&, const std::u16string& record) {
      system.delete_value(4, kRecordsKey, record);
    });
    // "DisableNXShowUI x\r\n|C:\\other.exe\r\n" loses just its leading token and becomes
    // "x\r\n|C:\\other.exe\r\n", written back under the same name; nothing is deleted.
    if (mode == 2) {
      // The DEP list takes the token alone out of the value of that row.
      EXPECT_EQ(system.written, std::vector<std::string>{root + key + "C:\\a.exe=x\r\n|C:\\other.exe\r\n"});
      EXPECT_TRUE(system.deleted.empty());
    } else {
      // Modes 1 and 3 delete only the a.exe value, mode 3 through the callback, leaving other.exe
      // as the last remaining value.
      EXPECT_EQ(system.deleted, std::vector<std::string>{root + key + "C:\\a.exe"}) << mode;
      ASSERT_EQ(system.keys[root + key].size(), 2u) << mode;
    }
    EXPECT_EQ(system.keys[root + key].back().wide_name, u"C:\\other.exe") << mode;
    EXPECT_EQ(system.keys[root + key].back().data, "DisableNXShowUI") << mode;
  }
}

// Names the code page cannot hold come back alike; each row still removes exactly its own value.
TEST(PermissionLists, RowsOfNamesShownAlikeRemoveTheirOwnValue) {
  FakeListWindow window;
  FakeListSystem system;
  // Both values have the same code-page name "C:\\?.exe" but different wide names.
  RegistryValue first = value("C:\\?.exe", "RUNASADMIN");
  first.wide_name = u"C:\\\u00e9.exe";
  RegistryValue second = value("C:\\?.exe", "WIN98");
  second.wide_name = u"C:\\\u0151.exe";
  system.keys["3 " + kLayersKey] = {first, second};
  // Only the second wide name exists, so existence and description are looked up by the wide name,
  // not by the shown text.
  system.existing = {narrow(second.wide_name)};
  fill_user_entry_list(window, system);
  ASSERT_EQ(window.rows.size(), 2u);
  // The path column shows the code-page name, while the description comes from the wide name.
  EXPECT_EQ(window.rows[1], (Row{"描述 of " + narrow(second.wide_name), "C:\\?.exe", "兼容windows98 "}));
  EXPECT_EQ(window.colours, (std::map<int, Colours>{{0, {0x808080, 0x800000}}}));
  window.selected = 1;
  // Removing row 1 deletes the second wide name; after the refill, row 0 still holds the first
  // value's wide name.
  remove_selected_permission(window, system, 1, kNoBlockedRemoval);
  EXPECT_EQ(system.deleted, std::vector<std::string>{"3 " + kLayersKey + narrow(second.wide_name)});
  ASSERT_EQ(window.rows.size(), 1u);
  EXPECT_EQ(window.names[0], first.wide_name);
}

TEST(PermissionLists, RowWithoutAValueNameRemovesNothing) {
  for (int mode : {1, 2, 3}) {
    FakeListWindow window;
    FakeListSystem system;
    // The row is put straight into the window without a stored value name, so removal has nothing
    // exact to delete.
    window.rows = {{"r", "C:\\a.exe", ""}};
    window.selected = 0;
    remove_selected_permission(window, system, mode, kNoBlockedRemoval);
    EXPECT_TRUE(system.deleted.empty()) << mode;
    // The result keeps the fake's starting text, showing that nothing was reported.
    EXPECT_EQ(window.result, "before") << mode;
  }
}

TEST(PermissionLists, IncompleteEnumerationIsSaid) {
  for (int mode : {1, 2, 3}) {
    FakeListWindow window;
    FakeListSystem system;
    system.keys[(mode == 1 ? "3 " : "4 ") + (mode == 3 ? kRecordsKey : kLayersKey)] = {
        value("C:\\a.exe", "DisableNXShowUI")};
    // The fake reports an enumeration that stopped early.
    system.complete = false;
    fill_list(window, system, mode);
    EXPECT_EQ(window.rows.size(), 1u) << mode;
    // The rows that were read are still shown, and a note is appended after the existing result
    // rather than replacing it.
    EXPECT_EQ(window.result, "before注意：有些项目未能读出，列表不完整\r\n") << mode;
  }
}

TEST(PermissionLists, DepListShowsOnlyHoldersOfTheDepToken) {
  FakeListWindow window;
  FakeListSystem system;
  // Only a.exe and d.exe hold the DEP token as a whole word; the match ignores case
  // ("disablenxshowui"), while "DisableNXShowUIx" and empty data do not count.
  system.keys["4 " + kLayersKey] = {value("C:\\a.exe", "DisableNXShowUI"),
                                    value("C:\\b.exe", "~ RUNASADMIN WIN7RTM"), value("C:\\c.exe", ""),
                                    value("C:\\d.exe", "~ disablenxshowui WIN7RTM"),
                                    value("C:\\e.exe", "DisableNXShowUIx")};
  system.existing = {"C:\\a.exe", "C:\\b.exe", "C:\\c.exe", "C:\\d.exe"};
  // d.exe is reported as a 64-bit image, so its label carries the extra note.
  system.sixty_four = {"C:\\d.exe"};
  fill_dep_list(window, system);
  EXPECT_EQ(window.rows,
            (std::vector<Row>{{"描述 of C:\\a.exe", "C:\\a.exe", "执行数据保护权限"},
                              {"描述 of C:\\d.exe", "C:\\d.exe", "执行数据保护权限（64位程序无效）"}}));
  // Both listed files exist, so no row is coloured.
  EXPECT_TRUE(window.colours.empty());
}

// C:\a.exe's machine-wide value was written back as `written`, or deleted when that is nullptr.
void expect_machine_entry_of_a(const FakeListSystem& system, const char* stored, const char* written) {
  // Checks that exactly one machine-wide write or exactly one delete of C:\a.exe happened, never
  // both.
  if (written) {
    EXPECT_EQ(system.written, std::vector<std::string>{"4 " + kLayersKey + "C:\\a.exe=" + written}) << stored;
    EXPECT_TRUE(system.deleted.empty()) << stored;
  } else {
    EXPECT_TRUE(system.written.empty()) << stored;
    EXPECT_EQ(system.deleted, std::vector<std::string>{"4 " + kLayersKey + "C:\\a.exe"}) << stored;
  }
}

// The DEP list takes away the DEP token alone; what others set for all users stays.
TEST(PermissionLists, DepRemovalTakesAwayTheTokenAlone) {
  // Other tokens and a leading "~ " stay; once only "~" or nothing remains, the value is deleted.
  const struct {
    const char* stored;
    const char* written;  // nullptr: the value is deleted
  } cases[] = {
      {"~ DisableNXShowUI RUNASADMIN WIN7RTM", "~ RUNASADMIN WIN7RTM"},
      {"WIN7RTM disablenxshowui", "WIN7RTM"},
      {"DisableNXShowUI", nullptr},
      {"~ DisableNXShowUI", nullptr},
  };
  for (const auto& c : cases) {
    FakeListWindow window;
    FakeListSystem system;
    system.keys["4 " + kLayersKey] = {value("C:\\a.exe", c.stored)};
    fill_dep_list(window, system);
    window.selected = 0;
    remove_selected_permission(window, system, 2, kNoBlockedRemoval);
    expect_machine_entry_of_a(system, c.stored, c.written);
    // The DEP report replaces the result, and the refill finds nothing left to list.
    EXPECT_EQ(window.result, "已删除此文件数据保护权限\r\n") << c.stored;
    EXPECT_TRUE(window.rows.empty()) << c.stored;
  }
}

// Machine-wide entries that hold user tokens apply to every user: the user-entry list shows them
// after the per-user entries, with only their user tokens and the marker; DEP-only entries stay in
// the DEP list alone.
TEST(PermissionLists, UserEntryListShowsAllUsersEntriesMarked) {
  FakeListWindow window;
  FakeListSystem system;
  // The per-user key and the machine-wide key both hold an entry for C:\a.exe.
  system.keys["3 " + kLayersKey] = {value("C:\\a.exe", "RUNASADMIN ")};
  system.keys["4 " + kLayersKey] = {value("C:\\a.exe", "DisableNXShowUI"),
                                    value("C:\\b.exe", "~ DisableNXShowUI RUNASADMIN WIN7RTM 16BITCOLOR"),
                                    value("C:\\c.exe", "~ 16BITCOLOR WIN81RTM"),
                                    value("C:\\gone\\d.exe", "highdpiaware"), value("", "HIGHDPIAWARE")};
  system.existing = {"C:\\a.exe", "C:\\b.exe", "C:\\c.exe"};
  fill_user_entry_list(window, system);
  // The a.exe machine-wide entry holds only the DEP token and c.exe only tokens this list does not
  // show, so neither appears; b.exe shows RUNASADMIN and WIN7RTM but not 16BITCOLOR, and d.exe's
  // lowercase token is shown as stored.
  EXPECT_EQ(window.rows,
            (std::vector<Row>{{"描述 of C:\\a.exe", "C:\\a.exe", "管理权限 "},
                              {"描述 of C:\\b.exe", "C:\\b.exe", "管理权限 兼容windows7 （所有用户）"},
                              {"d.exe", "C:\\gone\\d.exe", "highdpiaware （所有用户）"}}));
  // Rows 1 and 2 are marked as machine-wide, and removal uses this mark to choose root 4.
  EXPECT_EQ(window.all_users, (std::map<int, bool>{{0, false}, {1, true}, {2, true}}));
  EXPECT_EQ(window.colours, (std::map<int, Colours>{{2, {0x808080, 0x800000}}}));
  EXPECT_EQ(window.events,
            (std::vector<std::string>{"begin", "clear colours", "reserve 3", "row", "row", "row", "end"}));
}

// Removing a machine-wide row takes away the user tokens alone, from the machine-wide entry alone:
// the DEP token, others' tokens and the program's per-user entry stay.
TEST(PermissionLists, AllUsersRemovalTakesAwayTheUserTokensAlone) {
  const struct {
    const char* stored;
    const char* written;  // nullptr: the value is deleted
  } cases[] = {
      {"~ DisableNXShowUI RUNASADMIN WIN7RTM 16BITCOLOR", "~ DisableNXShowUI 16BITCOLOR"},
      {"DisableNXShowUI win8rtm", "DisableNXShowUI"},
      {"RUNASADMIN HIGHDPIAWARE WIN95", nullptr},
      {"~ HIGHDPIAWARE", nullptr},
  };
  for (const auto& c : cases) {
    FakeListWindow window;
    FakeListSystem system;
    system.keys["3 " + kLayersKey] = {value("C:\\a.exe", "WIN98")};
    system.keys["4 " + kLayersKey] = {value("C:\\a.exe", c.stored)};
    fill_user_entry_list(window, system);
    // Row 0 is the per-user entry and row 1 the machine-wide entry for the same program.
    ASSERT_EQ(window.rows.size(), 2u) << c.stored;
    window.selected = 1;
    remove_selected_permission(window, system, 1, kNoBlockedRemoval);
    expect_machine_entry_of_a(system, c.stored, c.written);
    EXPECT_EQ(window.result, "已删除此文件全部的属性权限\r\n") << c.stored;
    // After the refill only the per-user entry remains; its file is missing, so it shows just
    // "a.exe".
    EXPECT_EQ(window.rows, (std::vector<Row>{{"a.exe", "C:\\a.exe", "兼容windows98 "}})) << c.stored;
  }
}

// Another account elevated the tool: the user-entry list is the desktop user's, under HKEY_USERS.
TEST(PermissionLists, UserEntryListIsTheDesktopUsers) {
  const std::string sid = "S-1-5-21-1-2-3-1001";
  FakeListWindow window;
  FakeListSystem system;
  // The fake's user hive carries false and the desktop user's SID, so the lists read root 5 under
  // that SID instead of root 3.
  system.hive = {false, sid};
  system.keys["5 " + sid + "\\" + kLayersKey] = {value("C:\\a.exe", "RUNASADMIN ")};
  system.keys["3 " + kLayersKey] = {value("C:\\admin.exe", "WIN98")};
  fill_user_entry_list(window, system);
  // The admin's own root 3 key is never enumerated.
  EXPECT_EQ(system.enumerated, (std::vector<std::string>{"5 " + sid + "\\" + kLayersKey, "4 " + kLayersKey}));
  ASSERT_EQ(window.rows.size(), 1u);
  EXPECT_EQ(window.rows[0][1], "C:\\a.exe");
  window.selected = 0;
  remove_selected_permission(window, system, 1, kNoBlockedRemoval);
  // Removal deletes from the same HKEY_USERS path that was listed.
  EXPECT_EQ(system.deleted, std::vector<std::string>{"5 " + sid + "\\" + kLayersKey + "C:\\a.exe"});
  // The DEP list stays machine-wide.
  fill_dep_list(window, system);
  // The DEP list still enumerates root 4, whoever the user is.
  EXPECT_EQ(system.enumerated.back(), "4 " + kLayersKey);
}

TEST(PermissionLists, DepListNoteOfThePolicy) {
  const struct {
    DepPolicy policy;
    const char* result;
  } cases[] = {
      {DepPolicy::OptIn, "注意：系统数据保护策略为 OptIn，列表中的排除均不生效\r\n"},
      {DepPolicy::AlwaysOn, "注意：系统数据保护策略为 AlwaysOn，列表中的排除均不生效\r\n"},
      {DepPolicy::OptOut, "before"},
  };
  for (const auto& c : cases) {
    FakeListWindow window;
    FakeListSystem system;
    system.policy = c.policy;
    show_dep_list_note(window, system);
    EXPECT_EQ(window.result, c.result);
  }
}

TEST(PermissionLists, BlockedListShowsRuleNamesAndDatesAndDropsOldColours) {
  FakeListWindow window;
  FakeListSystem system;
  // A colour left from an earlier fill must not survive into the blocked list.
  window.colours[0] = {1, 2};
  system.keys["4 " + kRecordsKey] = {value("演示程序", "2026年12月12日 19:30"), value("NoDate", ""),
                                     value("Bin", std::string("\x01\0\x02", 3), 3)};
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
    // The name contains a space and non-ASCII text, and the deleted name must match it exactly.
    system.keys[c.key] = {value("C:\\a b\\程序.exe", "DisableNXShowUI")};
    fill_list(window, system, c.mode);
    ASSERT_EQ(window.rows.size(), 1u);
    window.selected = 0;
    remove_selected_permission(window, system, c.mode, kNoBlockedRemoval);
    EXPECT_EQ(system.deleted, std::vector<std::string>{c.deleted});
    EXPECT_EQ(window.result, c.report);
    // After a successful removal the list is filled again, and the deleted entry is gone.
    EXPECT_TRUE(window.rows.empty()) << "the list is filled again";
  }
}

TEST(PermissionLists, FailedDeletionLeavesResultAndListAsTheyWere) {
  FakeListWindow window;
  FakeListSystem system;
  system.keys["3 " + kLayersKey] = {value("C:\\a.exe", "x")};
  system.delete_succeeds = false;
  fill_list(window, system, 1);
  window.selected = 0;
  // Events are cleared after the fill, so any refill after the failed delete would show up.
  window.events.clear();
  remove_selected_permission(window, system, 1, kNoBlockedRemoval);
  // The delete is attempted once.
  EXPECT_EQ(system.deleted.size(), 1u);
  EXPECT_EQ(window.result, "before");
  // On failure there is neither a report nor a refill.
  EXPECT_TRUE(window.events.empty());
}

TEST(PermissionLists, BlockedListHandsTheSelectedRuleNameUp) {
  FakeListWindow window;
  FakeListSystem system;
  system.keys["4 " + kRecordsKey] = {value("演示程序", "2026年12月12日"), value("其他", "2026年12月13日")};
  fill_list(window, system, 3);
  window.selected = 1;
  std::vector<std::string> handed_up;
  remove_selected_permission(window, system, 3, [&](const std::string& name, const std::u16string& record) {
    // The callback receives the shown rule name and the row's wide record name, here the same
    // text.
    handed_up.push_back(name + "|" + narrow(record));
  });
  EXPECT_EQ(handed_up, std::vector<std::string>{"其他|其他"});
  // The blocked list deletes nothing itself; only the callback removes the record.
  EXPECT_TRUE(system.deleted.empty());
}

TEST(PermissionLists, NothingHappensWithoutASelectedRowOrAList) {
  for (int mode : {0, 1, 2, 3, 4}) {
    FakeListWindow window;
    FakeListSystem system;
    system.keys["4 " + kRecordsKey] = {value("r", "d")};
    system.keys["3 " + kLayersKey] = {value("C:\\a.exe", "x")};
    system.keys["4 " + kLayersKey] = {value("C:\\a.exe", "DisableNXShowUI")};
    window.rows = {{"r", "C:\\a.exe", ""}};
    window.names[0] = u"C:\\a.exe";
    // Modes 0 and 4 select row 0 to show that an unknown mode alone stops removal; modes 1 to 3
    // have no selection.
    window.selected = mode == 0 || mode == 4 ? 0 : -1;
    std::vector<std::string> handed_up;
    remove_selected_permission(window, system, mode, [&](const std::string& name, const std::u16string&) {
      handed_up.push_back(name);
    });
    EXPECT_TRUE(handed_up.empty()) << mode;
    EXPECT_TRUE(system.deleted.empty()) << mode;
    EXPECT_EQ(window.result, "before") << mode;
  }
}

}  // namespace
}  // namespace pravex
