// Single list-view rows drawn in their own colours, by answering the list view's custom-draw
// notifications in the window that receives them.
#pragma once

#include <windows.h>

namespace pravex {

// parent_window is the window that receives the list view's notifications (its parent). The first
// call for a parent replaces its window procedure with row_colour_window_proc, for good. Posts a
// repaint of the row.
void set_row_colours(HWND parent_window, HWND list_view, int row, COLORREF text_colour,
                     COLORREF background_colour);
// The same without the repaint, for a fill that repaints the whole view once at its end.
void store_row_colours(HWND parent_window, HWND list_view, int row, COLORREF text_colour,
                       COLORREF background_colour);
// Forgets every row colour of the list view; nothing happens when it has none.
void clear_row_colours(HWND list_view);

LRESULT CALLBACK row_colour_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The custom-draw answer for a coloured list view; -1 when the notification is not one to answer
// here (any other notification, any other control), so it goes on to the previous procedure.
LRESULT custom_draw_row(WPARAM wparam, LPARAM lparam);

}  // namespace pravex
