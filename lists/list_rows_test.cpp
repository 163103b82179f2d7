/*
 * Checks the row table on small tables: each view's rows are kept apart, and cells outside the
 * held rows, columns or views are empty. It also checks the type-to-find search with and without
 * partial matching and wrap, and the surrogate-safe cut of UTF-16 text.
 */
#include "lists/list_rows.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

TEST(ListRowTable, EachListViewHoldsItsOwnRows) {
  ListRowTable table;
  EXPECT_TRUE(table.rows_of(1).empty());
  table.rows_of(1).push_back({"a", "b", "c"});
  table.rows_of(2).push_back({"x", "", ""});
  EXPECT_EQ(table.cell(1, 0, 0), "a");
  EXPECT_EQ(table.cell(1, 0, 2), "c");
  EXPECT_EQ(table.cell(2, 0, 0), "x");
  EXPECT_EQ(table.rows_of(1).size(), 1u);
}

TEST(ListRowTable, CellsOutsideTheRowsAreEmpty) {
  ListRowTable table;
  table.rows_of(1).push_back({"a", "b", "c"});
  EXPECT_EQ(table.cell(1, 1, 0), "");
  EXPECT_EQ(table.cell(1, 0, 3), "");
  EXPECT_EQ(table.cell(9, 0, 0), "");
}

TEST(ListRowTable, TypedTextFindsARowByItsFirstCell) {
  ListRowTable table;
  table.rows_of(1) = {{"Pravex 演示", "", ""}, {"notepad", "", ""}, {"演示程序", "", ""}, {"Paint", "", ""}};
  EXPECT_EQ(table.find_row(1, "p", 0, true, true), 0);
  // From row 1, notepad and 演示程序 fail, so the first "p" is Paint at row 3. "PRAVEX" from row 1 is
  // found only by wrapping to row 0.
  EXPECT_EQ(table.find_row(1, "p", 1, true, true), 3);
  EXPECT_EQ(table.find_row(1, "PRAVEX", 1, true, true), 0);
  EXPECT_EQ(table.find_row(1, "PRAVEX", 1, true, false), -1);
  EXPECT_EQ(table.find_row(1, "演示", 0, true, false), 2);
  EXPECT_EQ(table.find_row(1, "note", 0, false, true), -1);
  EXPECT_EQ(table.find_row(1, "NOTEPAD", 0, false, true), 1);
  EXPECT_EQ(table.find_row(1, "x", 0, true, true), -1);
  // Start 99 is past the four rows, so the search begins at row 0 even without wrap.
  EXPECT_EQ(table.find_row(1, "p", 99, true, false), 0);
  EXPECT_EQ(table.find_row(2, "p", 0, true, true), -1);
}

TEST(ListRows, WideTextIsCutAtAWholeCharacter) {
  const std::u16string text = u"ab\U0001F600c";  // a, b, a surrogate pair, c
  const struct {
    std::size_t limit;
    std::size_t units;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 5}, {100, 5}};
  for (const auto& c : cases) EXPECT_EQ(whole_utf16_units(text, c.limit), c.units) << c.limit;
}

}  // namespace
}  // namespace pravex
