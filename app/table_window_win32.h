// Windows built from layout tables: every row becomes a real child window of its parent row, with
// its caption as window text. The main window, the donation window and the help window use it.
#pragma once

#include <windows.h>

#include <cstddef>

#include "app/main_layout_win32.h"

namespace pravex {

struct LayoutTable {
  const ControlRow* rows;
  std::size_t count;
};

template <std::size_t N>
constexpr LayoutTable table_of(const std::array<ControlRow, N>& rows) {
  return {rows.data(), N};
}

// Registers the classes of the tables' own surfaces (shape boxes, sprite canvas) once.
bool register_table_classes(HINSTANCE instance);

// A tool tip window owned by `window`, for the tips of its rows.
HWND create_table_tooltip(HWND window, HINSTANCE instance);

// Creates every row as a child of its parent row (or of `window`), with the font and tip given;
// controls[i] receives row i. Earlier rows lie above later ones. False when a control fails.
bool create_table_controls(HWND window, LayoutTable table, HWND* controls, HFONT font, HWND tooltip,
                           HINSTANCE instance);

// Owner draw and text colours of table controls, for the window procedure of a table window.
bool handle_table_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

// The compatibility list's entries, and the list view's style and design columns.
void fill_compat_list(HWND combo);
void add_list_columns(HWND list_view);

// 新宋体 at 9 points, the font of every control that shows text.
HFONT create_layout_font();

}  // namespace pravex
