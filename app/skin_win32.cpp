/*
 * Paints the controls from their layout rows. It fills surfaces and draws their pictures, draws
 * owner-drawn buttons and picture boxes, custom-draws check boxes, and sets the colours for
 * WM_CTLCOLOR. Solid brushes are made once per colour and kept in a static map until the process
 * ends, so no caller deletes a brush it gets here. Ink set through set_text_ink is kept by control
 * id and wins over the row's own ink in control_colours.
 */
#include "app/skin_win32.h"

#include <map>

#include "app/pictures_win32.h"
#include "app/resource_ids.h"
#include "base/win32_handles.h"
#include "base/win32_window_text.h"

namespace pravex {

namespace {

constexpr COLORREF kBoxBorder = RGB(128, 128, 160);
constexpr COLORREF kTickColour = RGB(128, 128, 255);

HBRUSH brush(COLORREF colour) {
  static std::map<COLORREF, UniqueHgdiobj> brushes;
  // For a new colour, operator[] adds an empty holder, which the next line fills.
  auto& owned = brushes[colour];
  if (!owned) owned.reset(CreateSolidBrush(colour));
  return static_cast<HBRUSH>(owned.get());
}

void fill(HDC dc, const RECT& rect, COLORREF colour) { FillRect(dc, &rect, brush(colour)); }

void frame(HDC dc, const RECT& rect, COLORREF colour) { FrameRect(dc, &rect, brush(colour)); }

// Each channel is raised and capped at 255, so kTickColour lightened by 60 gives RGB(188, 188,
// 255).
COLORREF lighter(COLORREF colour, int amount) {
  auto up = [amount](int c) { return c + amount > 255 ? 255 : c + amount; };
  return RGB(up(GetRValue(colour)), up(GetGValue(colour)), up(GetBValue(colour)));
}

void draw_text(HDC dc, HWND control, RECT rect, COLORREF ink, UINT format) {
  const std::string text = window_text(control);
  // The control's own font is selected for drawing, and the old font is put back afterwards, so
  // the device context is left as it was found.
  HGDIOBJ old_font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ink);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_NOPREFIX);
  SelectObject(dc, old_font);
}

// The window icon and the donation icon share one picture. A result of 0 means no picture, and
// callers test for it before drawing.
int picture_for(int id) {
  switch (id) {
    case ids::kWindowIcon: return PRAVEX_PICTURE_WINDOW_ICON;
    case ids::kTitlePicture: return PRAVEX_PICTURE_TITLE;
    case ids::kDonationIcon: return PRAVEX_PICTURE_WINDOW_ICON;
    case ids::kDonationPicture: return PRAVEX_PICTURE_DONATE;
    default: return 0;
  }
}

void draw_button(const DRAWITEMSTRUCT& item, const ControlRow& row) {
  // When pressed, the fill is 40 lighter and the text shifts one pixel down and right. When
  // focused, the button is framed 60 lighter, except on the strip colour.
  const bool pressed = item.itemState & ODS_SELECTED;
  const bool hot = item.itemState & ODS_FOCUS;
  fill(item.hDC, item.rcItem, pressed ? lighter(row.fill, 40) : row.fill);
  if (hot && row.fill != kStripColour) frame(item.hDC, item.rcItem, lighter(row.fill, 60));
  RECT text = item.rcItem;
  if (pressed) OffsetRect(&text, 1, 1);
  draw_text(item.hDC, item.hwndItem, text, row.ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

void paint_surface(HWND surface, const ControlRow* row) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(surface, &paint);
  RECT client{};
  GetClientRect(surface, &client);
  // Without a row the surface is left unpainted, and a row with no fill keeps its picture on the
  // old background.
  if (row && row->fill != kNoColour) fill(dc, client, row->fill);
  if (row && picture_for(row->id)) draw_picture(dc, client, picture_for(row->id));
  EndPaint(surface, &paint);
}

void erase_with_fill(HWND window, HDC dc, const ControlRow* row) {
  RECT client{};
  GetClientRect(window, &client);
  if (row && row->fill != kNoColour) fill(dc, client, row->fill);
}

void draw_owner_item(const DRAWITEMSTRUCT& item, const ControlRow* row) {
  if (!row) return;
  if (row->kind == Kind::Picture) {
    // The fill goes down first, so the picture's transparent parts show the row's colour.
    fill(item.hDC, item.rcItem, row->fill);
    // Only the size the box shows is ever decoded.
    const AnimatedFrames* frames = animated_picture(picture_for(row->id), item.rcItem.right - item.rcItem.left,
                                                    item.rcItem.bottom - item.rcItem.top);
    // A picture held as its whole box on this fill is the box itself.
    if (frames && (frames->frame_count() > 1 || frames->backdrop == row->fill)) {
      // A missing property reads as 0, which is the first frame.
      const auto shown = reinterpret_cast<INT_PTR>(GetPropA(item.hwndItem, kShownFrameProp));
      draw_frame_fitted(item.hDC, item.rcItem, picture_for(row->id), static_cast<int>(shown));
    } else {
      draw_picture(item.hDC, item.rcItem, picture_for(row->id));
    }
    return;
  }
  draw_button(item, *row);
}

LRESULT custom_draw_check_box(NMCUSTOMDRAW& draw, const ControlRow* row) {
  // Only the prepaint stage is drawn here; other stages and rowless boxes get the default look.
  if (!row || draw.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
  const bool ticked = SendMessageA(draw.hdr.hwndFrom, BM_GETCHECK, 0, 0) == BST_CHECKED;
  fill(draw.hdc, draw.rc, row->fill);
  const int middle = (draw.rc.top + draw.rc.bottom) / 2;
  // The box is 12 pixels square and centred vertically. With rc from 0 to 20, middle is 10 and the
  // box spans y 4 to 16.
  const RECT box{draw.rc.left + 1, middle - 6, draw.rc.left + 13, middle + 6};
  fill(draw.hdc, box, RGB(255, 255, 255));
  frame(draw.hdc, box, kBoxBorder);
  if (ticked) {
    // The tick mark is inset 3 pixels on each side, which leaves a 6-pixel square.
    const RECT mark{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
    fill(draw.hdc, mark, kTickColour);
  }
  RECT text = draw.rc;
  text.left = box.right + 4;
  draw_text(draw.hdc, draw.hdr.hwndFrom, text, row->ink, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (draw.uItemState & CDIS_FOCUS) frame(draw.hdc, draw.rc, lighter(kBoxBorder, 60));
  // The system then draws nothing more of this check box.
  return CDRF_SKIPDEFAULT;
}

namespace {

// Text colours set while the tool runs; they last until it ends.
std::map<int, COLORREF>& ink_overrides() {
  static std::map<int, COLORREF> overrides;
  return overrides;
}

}  // namespace

HBRUSH control_colours(HDC dc, const ControlRow* row) {
  if (!row || row->fill == kNoColour) return nullptr;
  const auto override_ink = ink_overrides().find(row->id);
  const COLORREF ink = override_ink != ink_overrides().end() ? override_ink->second : row->ink;
  // Ink equal to kNoColour leaves the text colour as it is, but the background is still set.
  if (ink != kNoColour) SetTextColor(dc, ink);
  SetBkColor(dc, row->fill);
  return brush(row->fill);
}

void set_text_ink(HWND control, int control_id, COLORREF ink) {
  ink_overrides()[control_id] = ink;
  // TRUE has the background erased too, so the old text is painted over.
  InvalidateRect(control, nullptr, TRUE);
}

}  // namespace pravex
