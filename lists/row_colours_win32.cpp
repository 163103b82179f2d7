/*
 * Row colours are kept in one table shared by all parents and keyed by list view handle. store and
 * set write the table and replace the parent's window procedure on first use, and set also posts a
 * repaint of the row. The replacement procedure answers WM_NOTIFY custom draws of coloured list
 * views through custom_draw_row. Everything else, including a -1 answer, goes to the procedure it
 * replaced.
 */
#include "lists/row_colours_win32.h"

#include <commctrl.h>

#include <utility>
#include <vector>

#include "base/replaced_procedures_win32.h"
#include "lists/row_colours.h"

namespace pravex {

namespace {

// Selected, focused and showing keyboard cues: the system's selection colours stay.
constexpr UINT kFocusedSelection = CDIS_SELECTED | CDIS_FOCUS | CDIS_SHOWKEYBOARDCUES;

RowColourTable g_row_colours;
// Built with row_colour_window_proc as the procedure that replace_once installs.
ReplacedProcedures g_subclassed(row_colour_window_proc);

std::uintptr_t key_of(HWND list_view) { return reinterpret_cast<std::uintptr_t>(list_view); }

WNDPROC previous_procedure(HWND window) { return g_subclassed.previous(window); }

void subclass_once(HWND parent_window) { g_subclassed.replace_once(parent_window); }

}  // namespace

void store_row_colours(HWND parent_window, HWND list_view, int row, COLORREF text_colour,
                       COLORREF background_colour) {
  g_row_colours.set(key_of(list_view), row, text_colour, background_colour);
  subclass_once(parent_window);
}

void set_row_colours(HWND parent_window, HWND list_view, int row, COLORREF text_colour,
                     COLORREF background_colour) {
  store_row_colours(parent_window, list_view, row, text_colour, background_colour);
  // Posted, so the repaint happens later from the message queue; wparam carries the row.
  PostMessageA(list_view, LVM_UPDATE, static_cast<WPARAM>(row), 0);
}

void clear_row_colours(HWND list_view) {
  // The repaint is posted only when the list view had colours.
  if (g_row_colours.clear(key_of(list_view))) PostMessageA(list_view, LVM_UPDATE, 0, 0);
}

LRESULT custom_draw_row(WPARAM, LPARAM lparam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  if (header->code != static_cast<UINT>(NM_CUSTOMDRAW)) return -1;
  // Only list views with colours get an answer here; every other control's custom draw (such as the
  // flat check boxes) stays with the procedure that draws it.
  const std::vector<RowColour>* rows = g_row_colours.rows_of(key_of(header->hwndFrom));
  if (!rows) return -1;
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lparam);
  // Asks the list view for one CDDS_ITEMPREPAINT notification per item.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return -1;
  // Equality, not a bit test: a row that is only selected still gets its record's colours.
  if (draw->nmcd.uItemState == kFocusedSelection) return CDRF_DODEFAULT;
  const DWORD_PTR item = draw->nmcd.dwItemSpec;
  // Rows past the table or in a gap keep the colours the list view supplied.
  if (item >= rows->size() || !(*rows)[item].in_use) return CDRF_DODEFAULT;
  draw->clrText = (*rows)[item].text_colour;
  draw->clrTextBk = (*rows)[item].background_colour;
  return CDRF_DODEFAULT;
}

LRESULT CALLBACK row_colour_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY) {
    const LRESULT answer = custom_draw_row(wparam, lparam);
    if (answer != -1) return answer;
  }
  const WNDPROC previous = previous_procedure(window);
  // With no previous procedure recorded, the message gets 0.
  return previous ? CallWindowProcA(previous, window, message, wparam, lparam) : 0;
}

}  // namespace pravex
