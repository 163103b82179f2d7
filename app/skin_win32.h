// The flat look of the window: owner-drawn buttons, custom-drawn check boxes, filled surfaces
// and the colours of text controls. The look is ours; only sizes and positions are fixed.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "app/main_layout_win32.h"

namespace pravex {

void paint_surface(HWND surface, const ControlRow* row);
void erase_with_fill(HWND window, HDC dc, const ControlRow* row);
void draw_owner_item(const DRAWITEMSTRUCT& item, const ControlRow* row);
LRESULT custom_draw_check_box(NMCUSTOMDRAW& draw, const ControlRow* row);
// Brush for WM_CTLCOLOR*, with the row's text colour set on the device context; null: default.
HBRUSH control_colours(HDC dc, const ControlRow* row);
// From now on the control's text is drawn in ink instead of its row's colour; redraws it.
void set_text_ink(HWND control, int control_id, COLORREF ink);

}  // namespace pravex
