/*
 * Holds the rows of owner-data list views and answers those views' text and find requests from
 * them. The first held_rows call for a view records it in g_views and replaces its parent's window
 * procedure with list_rows_window_proc. From then on, the parent's WM_NOTIFY messages reach
 * answer_display_info and then answer_find_item. Anything they decline goes on to the procedure
 * that was replaced. Rows for every view live in one table keyed by the view's handle, and
 * requests from views not in g_views are passed on untouched.
 */
#include "lists/list_rows_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/gbk_text.h"
#include "base/replaced_procedures_win32.h"
#include "base/win32_window_text.h"

namespace pravex {

namespace {

// One table for every held view, each view's rows filed under its handle turned into an integer by
// key_of.
ListRowTable g_rows;
std::vector<HWND> g_views;  // list views whose rows are held here
// list_rows_window_proc is the procedure put in place; previous() later gives back the one it
// displaced for a window.
ReplacedProcedures g_subclassed(list_rows_window_proc);

std::uintptr_t key_of(HWND list_view) { return reinterpret_cast<std::uintptr_t>(list_view); }

// A view counts as held from its first held_rows call on; nothing in this file takes a view out of
// g_views again.
bool held(HWND list_view) {
  for (HWND view : g_views) {
    if (view == list_view) return true;
  }
  return false;
}

WNDPROC previous_procedure(HWND window) { return g_subclassed.previous(window); }

void subclass_once(HWND parent_window) { g_subclassed.replace_once(parent_window); }

// The longest start of text, at most limit bytes, that does not cut a double-byte character.
std::size_t whole_characters(const std::string& text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + (is_gbk_lead_byte(static_cast<unsigned char>(text[end])) ? 2 : 1);
    // Byte counts, e.g. "ab演示" is 6 bytes: limit 4 stops at 4 ("ab演"), limit 3 at 2 ("ab"). The
    // second test drops a lead byte whose trail byte is missing at the end.
    if (next > limit || next > text.size()) break;
    end = next;
  }
  return end;
}

}  // namespace

// The view is registered before its rows are looked up, and its parent is read only on this first
// call.
std::vector<ListRow>& held_rows(HWND list_view) {
  if (!held(list_view)) {
    g_views.push_back(list_view);
    subclass_once(GetParent(list_view));
  }
  return g_rows.rows_of(key_of(list_view));
}

std::string held_cell(HWND list_view, int row, int column) {
  // Negative indexes, such as -1, give an empty cell here, before the cast to size_t could turn
  // them into huge positions.
  if (row < 0 || column < 0) return {};
  return g_rows.cell(key_of(list_view), static_cast<std::size_t>(row), static_cast<std::size_t>(column));
}

bool answer_display_info(LPARAM lparam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  const bool ansi = header->code == LVN_GETDISPINFOA;
  // Other codes, and requests from views with no held rows, answer false so the previous procedure
  // still sees them.
  if ((!ansi && header->code != LVN_GETDISPINFOW) || !held(header->hwndFrom)) return false;
  // The item's layout is the same in both forms; only the text's characters differ.
  LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(lparam)->item;
  // A request with no text wanted or no room still counts as answered, and the checks leave
  // cchTextMax - 1 at least 0 below.
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return true;
  const std::string text = held_cell(header->hwndFrom, item.iItem, item.iSubItem);
  if (ansi) {
    // cchTextMax counts the terminating zero, so at most cchTextMax - 1 bytes of text are copied.
    const std::size_t length = whole_characters(text, static_cast<std::size_t>(item.cchTextMax - 1));
    std::memcpy(item.pszText, text.data(), length);
    item.pszText[length] = '\0';
  } else {
    // Converted whole first: a buffer too small for the whole text must still show its start.
    const std::wstring whole = wide_from_code_page(text, CP_ACP);
    const std::u16string_view units(reinterpret_cast<const char16_t*>(whole.data()), whole.size());
    // Limit in UTF-16 units, zero excluded: cchTextMax 4 leaves 3 units, "ab" and U+6F14, as the
    // tests show.
    const std::size_t length = whole_utf16_units(units, static_cast<std::size_t>(item.cchTextMax - 1));
    auto* wide = reinterpret_cast<wchar_t*>(item.pszText);
    std::memcpy(wide, whole.data(), length * sizeof(wchar_t));
    wide[length] = L'\0';
  }
  return true;
}

bool answer_find_item(LPARAM lparam, LRESULT& row) {
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  const bool ansi = header->code == LVN_ODFINDITEMA;
  if ((!ansi && header->code != LVN_ODFINDITEMW) || !held(header->hwndFrom)) return false;
  const auto& find = *reinterpret_cast<const NMLVFINDITEMA*>(lparam);
  // -1, no row found, is the answer unless a search below finds one.
  row = -1;
  if (!(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.lvfi.psz) return true;
  std::string text = find.lvfi.psz;
  if (!ansi) {
    const auto* wide = reinterpret_cast<const wchar_t*>(find.lvfi.psz);
    // The first conversion only measures; with length -1 the count includes the terminating zero.
    text.assign(
        static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
    // Cuts the string at the converted zero; min keeps the size when find answers npos.
    text.resize(std::min(text.size(), text.find('\0')));
  }
  // A negative start, such as -1, searches from row 0.
  const std::size_t start = find.iStart > 0 ? static_cast<std::size_t>(find.iStart) : 0;
  row = g_rows.find_row(key_of(header->hwndFrom), text, start, (find.lvfi.flags & LVFI_PARTIAL) != 0,
                        (find.lvfi.flags & LVFI_WRAP) != 0);
  return true;
}

LRESULT CALLBACK list_rows_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY && answer_display_info(lparam)) return 0;
  // The found row index itself becomes the notification's result.
  if (LRESULT row = 0; message == WM_NOTIFY && answer_find_item(lparam, row)) return row;
  const WNDPROC previous = previous_procedure(window);
  // A window with no recorded previous procedure gets 0 for every message not answered above.
  return previous ? CallWindowProcA(previous, window, message, wparam, lparam) : 0;
}

}  // namespace pravex
