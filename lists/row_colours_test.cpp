/*
 * Tests of RowColourTable with plain numbers as list view keys; no window is created.
 */
#include "lists/row_colours.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

// Compares all four fields, since RowColour has no equality operator.
bool same(const RowColour& a, const RowColour& b) {
  return a.row == b.row && a.text_colour == b.text_colour && a.background_colour == b.background_colour &&
         a.in_use == b.in_use;
}

// Row 5 gives six records: rows 0 to 4 are all zero, so they draw nothing.
TEST(RowColourTable, SettingARowFillsTheGapBelowWithRecordsThatDrawNothing) {
  RowColourTable table;
  EXPECT_EQ(table.rows_of(7), nullptr);
  table.set(7, 5, 0x808080, 0x800000);
  const auto* rows = table.rows_of(7);
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(same((*rows)[i], RowColour{0, 0, 0, 0})) << i;
  EXPECT_TRUE(same((*rows)[5], RowColour{5, 0x808080, 0x800000, 1}));
}

// Setting row 2 twice keeps the second colours; row 0 then fills its record without changing the
// size of 3.
TEST(RowColourTable, TheSecondSettingOfARowWinsAndLowerRowsKeepTheSize) {
  RowColourTable table;
  table.set(7, 2, 1, 2);
  table.set(7, 2, 3, 4);
  table.set(7, 0, 5, 6);
  const auto& rows = *table.rows_of(7);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(same(rows[2], RowColour{2, 3, 4, 1}));
  EXPECT_TRUE(same(rows[0], RowColour{0, 5, 6, 1}));
  EXPECT_TRUE(same(rows[1], RowColour{0, 0, 0, 0}));
}

// Clearing 7 leaves 9 untouched, and a second clear of 7 returns false.
TEST(RowColourTable, ClearingForgetsOneListViewOnly) {
  RowColourTable table;
  EXPECT_FALSE(table.clear(7));
  table.set(7, 0, 1, 2);
  table.set(9, 1, 3, 4);
  EXPECT_TRUE(table.clear(7));
  EXPECT_EQ(table.rows_of(7), nullptr);
  ASSERT_NE(table.rows_of(9), nullptr);
  EXPECT_TRUE(same(table.rows_of(9)->at(1), RowColour{1, 3, 4, 1}));
  EXPECT_FALSE(table.clear(7));
  // A negative row changes nothing: the size stays 2.
  table.set(9, -1, 5, 6);
  EXPECT_EQ(table.rows_of(9)->size(), 2u);
}

}  // namespace
}  // namespace pravex
