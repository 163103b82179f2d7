#include "lists/row_colours_win32.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pravex {
namespace {

// A message of the window's own that only the previous procedure knows.
constexpr UINT kOwnMessage = WM_APP + 17;
constexpr LRESULT kOwnAnswer = 0x5EED;

// The texts the previous procedure was given, so a test sees a message reach it and not only
// the default procedure.
std::vector<std::string> g_texts_seen_by_previous;

// Answers every notification with 7 and its own message with kOwnAnswer, so a test sees when one
// reached the previous procedure.
LRESULT CALLBACK previous_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY) return 7;
  if (message == kOwnMessage) return kOwnAnswer;
  if (message == WM_SETTEXT && lparam)
    g_texts_seen_by_previous.emplace_back(reinterpret_cast<const char*>(lparam));
  return DefWindowProcA(window, message, wparam, lparam);
}

class RowColoursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = previous_proc;
    window_class.lpszClassName = "PravexRowColourTestParent";
    RegisterClassA(&window_class);
    parent_ = CreateWindowA("PravexRowColourTestParent", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                            nullptr, nullptr);
    list_ = CreateWindowA(WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 200, 200, parent_, nullptr, nullptr,
                          nullptr);
    other_ = CreateWindowA("Button", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 20, 20, parent_, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override {
    clear_row_colours(list_);
    DestroyWindow(parent_);
  }
  // A custom-draw notification as the list view sends it to its parent.
  NMLVCUSTOMDRAW draw(HWND from, DWORD stage, DWORD_PTR item = 0, UINT state = 0) const {
    NMLVCUSTOMDRAW notification{};
    notification.nmcd.hdr.hwndFrom = from;
    notification.nmcd.hdr.code = static_cast<UINT>(NM_CUSTOMDRAW);
    notification.nmcd.dwDrawStage = stage;
    notification.nmcd.dwItemSpec = item;
    notification.nmcd.uItemState = state;
    notification.clrText = 0x111111;
    notification.clrTextBk = 0x222222;
    return notification;
  }
  LRESULT send(NMLVCUSTOMDRAW& notification) const {
    return SendMessageA(parent_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notification));
  }
  HWND parent_ = nullptr;
  HWND list_ = nullptr;
  HWND other_ = nullptr;
};

TEST_F(RowColoursTest, ColouredRowsGetTheirColoursAndOthersDrawNormally) {
  set_row_colours(parent_, list_, 2, 0x808080, 0x800000);
  auto prepaint = draw(list_, CDDS_PREPAINT);
  EXPECT_EQ(send(prepaint), CDRF_NOTIFYITEMDRAW);

  auto coloured = draw(list_, CDDS_ITEMPREPAINT, 2);
  EXPECT_EQ(send(coloured), CDRF_DODEFAULT);
  EXPECT_EQ(coloured.clrText, 0x808080u);
  EXPECT_EQ(coloured.clrTextBk, 0x800000u);

  // Only selected: the record's colours. Selected, focused and with keyboard cues: the system's.
  auto selected = draw(list_, CDDS_ITEMPREPAINT, 2, CDIS_SELECTED);
  send(selected);
  EXPECT_EQ(selected.clrTextBk, 0x800000u);
  auto focused = draw(list_, CDDS_ITEMPREPAINT, 2, 0x211);
  EXPECT_EQ(send(focused), CDRF_DODEFAULT);
  EXPECT_EQ(focused.clrTextBk, 0x222222u);

  for (DWORD_PTR item : {DWORD_PTR{0}, DWORD_PTR{1}, DWORD_PTR{3}, DWORD_PTR{100}}) {
    auto plain = draw(list_, CDDS_ITEMPREPAINT, item);
    EXPECT_EQ(send(plain), CDRF_DODEFAULT) << item;
    EXPECT_EQ(plain.clrText, 0x111111u) << item;
    EXPECT_EQ(plain.clrTextBk, 0x222222u) << item;
  }
}

TEST_F(RowColoursTest, EverythingElseReachesThePreviousProcedure) {
  set_row_colours(parent_, list_, 0, 0x808080, 0x800000);
  // Another control's custom draw, at every stage.
  for (DWORD stage : {DWORD{CDDS_PREPAINT}, DWORD{CDDS_ITEMPREPAINT}, DWORD{CDDS_POSTPAINT}}) {
    auto from_check_box = draw(other_, stage);
    EXPECT_EQ(send(from_check_box), 7) << stage;
  }
  // Another notification of the list view, and another draw stage.
  NMHDR click{list_, 0, static_cast<UINT>(NM_RCLICK)};
  EXPECT_EQ(SendMessageA(parent_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click)), 7);
  auto post_paint = draw(list_, CDDS_POSTPAINT);
  EXPECT_EQ(send(post_paint), 7);
}

TEST_F(RowColoursTest, ClearedListViewDrawsNormally) {
  set_row_colours(parent_, list_, 0, 0x808080, 0x800000);
  clear_row_colours(list_);
  auto prepaint = draw(list_, CDDS_PREPAINT);
  EXPECT_EQ(send(prepaint), 7);
  auto item = draw(list_, CDDS_ITEMPREPAINT, 0);
  EXPECT_EQ(send(item), 7);
  EXPECT_EQ(item.clrTextBk, 0x222222u);
  clear_row_colours(list_);  // nothing to clear: nothing happens
}

TEST_F(RowColoursTest, ParentIsSubclassedOnceAndKeepsItsOtherMessages) {
  set_row_colours(parent_, list_, 0, 1, 2);
  const auto subclassed = GetWindowLongPtrA(parent_, GWLP_WNDPROC);
  EXPECT_EQ(subclassed, reinterpret_cast<LONG_PTR>(row_colour_window_proc));
  HWND second = CreateWindowA(WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 10, 10, parent_, nullptr,
                              nullptr, nullptr);
  set_row_colours(parent_, second, 1, 3, 4);
  EXPECT_EQ(GetWindowLongPtrA(parent_, GWLP_WNDPROC), subclassed);
  auto from_second = draw(second, CDDS_ITEMPREPAINT, 1);
  send(from_second);
  EXPECT_EQ(from_second.clrTextBk, 4u);
  // Messages other than notifications still reach the window's own procedure, not only the
  // default one: its own message gets its own answer, and it sees the text it is given.
  g_texts_seen_by_previous.clear();
  SetWindowTextA(parent_, "still served");
  char text[32] = {};
  GetWindowTextA(parent_, text, sizeof text);
  EXPECT_STREQ(text, "still served");
  EXPECT_EQ(g_texts_seen_by_previous, std::vector<std::string>{"still served"});
  EXPECT_EQ(SendMessageA(parent_, kOwnMessage, 0, 0), kOwnAnswer);
  clear_row_colours(second);
}

}  // namespace
}  // namespace pravex
