/*
 * Tests the held rows through real Win32 list views, and through the answer functions called
 * directly. Each test builds a hidden popup parent holding a three-column owner-data report view
 * and fills the view's rows with held_rows. It then reads texts or finds rows with the view's own
 * messages, setting the item count first so the view has rows to ask about. TearDown empties the
 * rows because the table is not cleared when the windows are destroyed.
 */
#include "lists/list_rows_win32.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace pravex {
namespace {

class ListRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowA("Static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // LVS_OWNERDATA makes the view ask its parent for every text, which is what the replaced
    // parent procedure answers.
    list_ = CreateWindowA(WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT | LVS_OWNERDATA, 0, 0, 300, 200, parent_,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
    for (int i = 0; i < 3; ++i) {
      LVCOLUMNA column{};
      column.mask = LVCF_WIDTH;
      column.cx = 90;
      // Three columns, so subitems 1 and 2 exist for the cells.
      SendMessageA(list_, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
  }
  void TearDown() override {
    held_rows(list_).clear();
    DestroyWindow(parent_);
  }
  std::string text(int row, int column, int buffer_size = 256) const {
    // The 0x7f fill marks bytes the answer did not write; only the returned length is kept.
    std::string buffer(buffer_size, '\x7f');
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = buffer_size;
    // The view sends LVN_GETDISPINFOA to the parent and answers the number of bytes copied.
    const auto length = SendMessageA(list_, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return buffer.substr(0, static_cast<std::size_t>(length));
  }
  HWND parent_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(ListRowsTest, TheViewShowsTheHeldRows) {
  held_rows(list_) = {{"演示程序", "C:\\a.exe", "管理权限 "}, {"b", "", "c"}};
  SendMessageA(list_, LVM_SETITEMCOUNT, 2, 0);
  EXPECT_EQ(text(0, 0), "演示程序");
  EXPECT_EQ(text(0, 1), "C:\\a.exe");
  EXPECT_EQ(text(0, 2), "管理权限 ");
  EXPECT_EQ(text(1, 2), "c");
  EXPECT_EQ(held_cell(list_, 1, 0), "b");
  // Row 2 lies past the two held rows and reads as an empty cell, as does row -1 below.
  EXPECT_EQ(held_cell(list_, 2, 0), "");
  EXPECT_EQ(held_cell(list_, -1, 0), "");
}

TEST_F(ListRowsTest, ShortBufferNeverCutsACharacterInHalf) {
  held_rows(list_) = {{"ab演示", "", ""}};
  SendMessageA(list_, LVM_SETITEMCOUNT, 1, 0);
  // Room for 4 bytes and the zero: "ab" and the whole first character.
  EXPECT_EQ(text(0, 0, 5), "ab演");
  // Room for 3 bytes: the first character would be cut, so it is left out.
  EXPECT_EQ(text(0, 0, 4), "ab");
}

// A view that asks in UTF-16 with a short buffer gets as much of the text as fits, never an empty cell.
TEST_F(ListRowsTest, ShortWideBufferShowsTheStartOfTheText) {
  held_rows(list_) = {{"ab演示", "", ""}};
  const struct {
    int buffer_size;
    const wchar_t* shown;
  } cases[] = {{1, L""}, {3, L"ab"}, {4, L"ab\u6F14"}, {5, L"ab\u6F14\u793A"}, {64, L"ab\u6F14\u793A"}};
  for (const auto& c : cases) {
    std::wstring buffer(64, L'\x7f');
    NMLVDISPINFOW info{};
    // The direct call bypasses the view, so no item count is needed; hwndFrom must still be a held
    // view.
    info.hdr = {list_, 0, LVN_GETDISPINFOW};
    info.item.mask = LVIF_TEXT;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = c.buffer_size;
    ASSERT_TRUE(answer_display_info(reinterpret_cast<LPARAM>(&info)));
    // c_str stops at the written zero, so the untouched fill beyond it does not count.
    EXPECT_EQ(std::wstring(buffer.c_str()), c.shown) << c.buffer_size;
  }
}

TEST_F(ListRowsTest, FindingByTypedTextAsksTheHeldRows) {
  held_rows(list_) = {{"alpha", "", ""}, {"Beta", "", ""}, {"beta 2", "", ""}};
  SendMessageA(list_, LVM_SETITEMCOUNT, 3, 0);
  LVFINDINFOA find{};
  find.flags = LVFI_STRING | LVFI_PARTIAL;
  find.psz = "be";
  // The answer 1 is "Beta", so the partial match of "be" ignores case and "alpha" does not match.
  EXPECT_EQ(SendMessageA(list_, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
  find.psz = "gamma";
  EXPECT_EQ(SendMessageA(list_, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), -1);
}

TEST_F(ListRowsTest, OtherNotificationsAreNotAnswered) {
  // Registers the view so that each refusal below comes from the notification itself, not from an
  // unheld view.
  held_rows(list_);
  NMHDR click{list_, 0, static_cast<UINT>(NM_RCLICK)};
  EXPECT_FALSE(answer_display_info(reinterpret_cast<LPARAM>(&click)));
  NMLVDISPINFOA from_other{};
  // The parent is not a held view, so even a display request from it is refused.
  from_other.hdr = {parent_, 0, LVN_GETDISPINFOA};
  EXPECT_FALSE(answer_display_info(reinterpret_cast<LPARAM>(&from_other)));
}

}  // namespace
}  // namespace pravex
