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

}  // namespace
}  // namespace pravex
