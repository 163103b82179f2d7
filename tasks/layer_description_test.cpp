/*
 * Checks the layer-string readers and the key-path split against literal expectations, including
 * doubled spaces, lower case, tabs and short root names.
 */
#include "tasks/layer_description.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

TEST(LayerDescription, TokensAreDescribedInTheTablesOrder) {
  struct Case {
    const char* stored;
    const char* description;
  };
  // The output follows the table, not the input: "WIN8RTM HIGHDPIAWARE" starts with the no-scaling
  // phrase. A repeated token is named twice. A tab does not separate tokens, so
  // "WIN7RTM\tRUNASADMIN" is one unknown part.
  const Case cases[] = {
      {"", ""},
      {"RUNASADMIN ", "管理权限 "},
      {"RUNASADMIN WIN7RTM", "管理权限 兼容windows7 "},
      {"WIN8RTM HIGHDPIAWARE", "禁止缩放 兼容windows8 "},
      {"runasadmin", ""},
      {"~ RUNASADMIN WINXPSP3", "管理权限 兼容windowsXPsp3 "},
      {"WIN95  WIN95", "兼容windows95 兼容windows95 "},
      {"RUNASADMIN HIGHDPIAWARE WIN95 WIN98 WIN2000 WINXPSP2 WINXPSP3 VISTARTM WIN7RTM WIN8RTM",
       "管理权限 禁止缩放 兼容windows95 兼容windows98 兼容windows2000 兼容windowsXPsp2 兼容windowsXPsp3 "
       "兼容windowsVista 兼容windows7 兼容windows8 "},
      {"DisableNXShowUI", ""},
      {"WIN7RTM\tRUNASADMIN", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_layer_string(c.stored), c.description) << c.stored;
}

// The list's permission column names every token, so that removing a whole value deletes nothing
// unseen: ours in Chinese in the table's order, the others as written in their order.
TEST(LayerDescription, ListNamesEveryTokenOfTheValue) {
  // In the "runasadmin  VISTASP2" row, a lower-case known token passes through as unknown, and the
  // empty part between the two spaces adds nothing.
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"~ RUNASADMIN DISABLEDXMAXIMIZEDWINDOWEDMODE", "管理权限 DISABLEDXMAXIMIZEDWINDOWEDMODE "},
      {"RUNASADMIN ", "管理权限 "},
      {"~ 16BITCOLOR WIN7RTM 640X480 HIGHDPIAWARE", "禁止缩放 兼容windows7 16BITCOLOR 640X480 "},
      {"runasadmin  VISTASP2", "runasadmin VISTASP2 "},
      {"~", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(describe_layer_tokens(c.stored), c.shown) << c.stored;
}

TEST(LayerDescription, SplitKeepsInnerEmptyPartsAndDropsTheLast) {
  using Parts = std::vector<std::string_view>;
  EXPECT_EQ(split_at_spaces(""), Parts{});
  EXPECT_EQ(split_at_spaces("A "), Parts{"A"});
  // The leading space and the doubled space each give an empty part, so " A  B" gives "", "A", "",
  // "B".
  EXPECT_EQ(split_at_spaces(" A  B"), (Parts{"", "A", "", "B"}));
}

TEST(LayerDescription, OnlyTheLongRootNamesInAnyCase) {
  struct Case {
    const char* path;
    int root;
    const char* sub_key;
  };
  // The root name is upper-cased before the comparison, so any case matches. Short forms, a
  // missing backslash and near-misses such as HKEY_CURRENT_USERS all give root 0 and an empty
  // sub-key.
  const Case cases[] = {
      {"HKEY_CURRENT_USER\\Software\\A\\", 3, "Software\\A\\"},
      {"hkey_current_user\\Software", 3, "Software"},
      {"HKEY_LOCAL_MACHINE\\", 4, ""},
      {"HKEY_CLASSES_ROOT\\x", 1, "x"},
      {"HKEY_USERS\\x", 5, "x"},
      {"Hkey_Current_Config\\x", 2, "x"},
      {"HKCU\\Software", 0, ""},
      {"HKLM\\Software", 0, ""},
      {"HKEY_CURRENT_USER", 0, ""},
      {"HKEY_CURRENT_USERS\\x", 0, ""},
  };
  for (const Case& c : cases) {
    const KeyPath key = split_key_path(c.path);
    EXPECT_EQ(key.root, c.root) << c.path;
    EXPECT_EQ(key.sub_key, c.sub_key) << c.path;
  }
}

}  // namespace
}  // namespace pravex
