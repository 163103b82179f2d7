#include "app/table_window_win32.h"

#include <commctrl.h>

#include <string>

#include "app/skin_win32.h"
#include "app/sprite_canvas_win32.h"

namespace pravex {

namespace {

constexpr const char* kShapeClass = "PravexShape";
constexpr const char* kForwardedProp = "PravexForwardedProc";

// Messages a container passes up to its top-level window, where every control is served.
bool is_forwarded(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      return true;
    default:
      return false;
  }
}

LRESULT forward_to_root(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return SendMessageA(GetAncestor(window, GA_ROOT), message, wparam, lparam);
}

// A multi-line edit answers Esc with WM_CLOSE to its parent, and the default handling of WM_CLOSE
// destroys the window it is sent to: a container would go with every control inside while its
// window stayed open. A close asked of any container is its top-level window's close.
LRESULT close_root_instead(HWND container) {
  PostMessageA(GetAncestor(container, GA_ROOT), WM_CLOSE, 0, 0);
  return 0;
}

// Shape boxes and the sprite canvas: passive surfaces that let the pointer through to their window
// (so it can be dragged) and pass their children's messages on.
LRESULT CALLBACK surface_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (is_forwarded(message)) return forward_to_root(window, message, wparam, lparam);
  switch (message) {
    case WM_CLOSE:
      return close_root_instead(window);
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint_surface(window, layout_row(GetDlgCtrlID(window)));
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

// Group boxes are real buttons; their children's notifications go to them, so pass them on.
LRESULT CALLBACK group_box_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (is_forwarded(message)) return forward_to_root(window, message, wparam, lparam);
  if (message == WM_CLOSE) return close_root_instead(window);
  // A group box paints only its frame; its inside shows the body colour.
  if (message == WM_ERASEBKGND) {
    erase_with_fill(window, reinterpret_cast<HDC>(wparam), layout_row(GetDlgCtrlID(window)));
    return 1;
  }
  const auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, kForwardedProp));
  return CallWindowProcA(previous, window, message, wparam, lparam);
}

struct ClassAndStyle {
  const char* window_class;
  DWORD style;
};

ClassAndStyle class_for(Kind kind) {
  switch (kind) {
    case Kind::Shape: return {kShapeClass, WS_CLIPCHILDREN};
    case Kind::Picture: return {"Static", SS_OWNERDRAW};
    case Kind::OwnerButton: return {"Button", BS_OWNERDRAW};
    case Kind::CheckBox: return {"Button", BS_AUTOCHECKBOX};
    case Kind::GroupBox: return {"Button", BS_GROUPBOX};
    case Kind::Label: return {"Static", SS_LEFT | SS_CENTERIMAGE};
    case Kind::TransparentLabel: return {"Static", SS_LEFT | SS_CENTERIMAGE};
    case Kind::Edit: return {"Edit", 0};
    case Kind::DropDown: return {"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL};
    case Kind::ListView: return {WC_LISTVIEWA, 0};
    case Kind::SpriteCanvas: return {kSpriteCanvasClass, 0};
  }
  return {"Static", 0};
}

// Containers that hold tab-stop controls join the dialog navigation of the window.
DWORD container_ex_style(Kind kind) {
  return (kind == Kind::Shape || kind == Kind::GroupBox) ? WS_EX_CONTROLPARENT : 0;
}

HWND parent_of(HWND window, LayoutTable table, const HWND* controls, const ControlRow& row) {
  if (!row.parent) return window;
  for (std::size_t i = 0; i < table.count; ++i) {
    if (std::string(table.rows[i].name) == row.parent) return controls[i];
  }
  return window;
}

HWND create_control(const ControlRow& row, HWND parent, HINSTANCE instance) {
  const auto [window_class, kind_style] = class_for(row.kind);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kind_style | row.style;
  if (row.shown) style |= WS_VISIBLE;
  if (row.focus) style |= WS_TABSTOP;
  // A drop-down's window height includes its open list; the layout height is the closed field.
  const int height = row.kind == Kind::DropDown ? row.h + 160 : row.h;
  HWND control = CreateWindowExA(row.ex_style | container_ex_style(row.kind), window_class, row.caption, style,
                                 row.x, row.y, row.w, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, nullptr);
  if (control && row.kind == Kind::GroupBox) {
    SetPropA(control, kForwardedProp,
             reinterpret_cast<HANDLE>(SetWindowLongPtrA(control, GWLP_WNDPROC,
                                                        reinterpret_cast<LONG_PTR>(group_box_proc))));
  }
  return control;
}

void add_tool_tip(HWND tooltip, HWND window, HWND control, const char* tip) {
  TOOLINFOA info{};
  info.cbSize = sizeof(info);
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = window;
  info.uId = reinterpret_cast<UINT_PTR>(control);
  info.lpszText = const_cast<char*>(tip);
  SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

const ControlRow* row_of_window(HWND control) { return layout_row(GetDlgCtrlID(control)); }

}  // namespace

const ControlRow* layout_row(int id) {
  for (LayoutTable table : {table_of(kMainControls), table_of(kDonationControls), table_of(kHelpControls)}) {
    for (std::size_t i = 0; i < table.count; ++i) {
      if (table.rows[i].id == id) return &table.rows[i];
    }
  }
  return nullptr;
}

bool register_table_classes(HINSTANCE instance) {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXA surface{};
  surface.cbSize = sizeof(surface);
  surface.lpfnWndProc = surface_proc;
  surface.hInstance = instance;
  surface.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  surface.lpszClassName = kShapeClass;
  if (!RegisterClassExA(&surface) || !register_sprite_canvas_class(instance)) return false;
  registered = true;
  return true;
}

HWND create_table_tooltip(HWND window, HINSTANCE instance) {
  return CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, window,
                         nullptr, instance, nullptr);
}

bool create_table_controls(HWND window, LayoutTable table, HWND* controls, HFONT font, HWND tooltip,
                           HINSTANCE instance) {
  for (std::size_t i = 0; i < table.count; ++i) {
    const ControlRow& row = table.rows[i];
    HWND control = create_control(row, parent_of(window, table, controls, row), instance);
    if (!control) return false;
    controls[i] = control;
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (row.tip) add_tool_tip(tooltip, window, control, row.tip);
  }
  // Lay every row below the rows before it, so that earlier rows are drawn and hit first.
  for (std::size_t i = 0; i < table.count; ++i) {
    SetWindowPos(controls[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return true;
}

bool handle_table_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (message) {
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      draw_owner_item(item, row_of_window(item.hwndItem));
      result = TRUE;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      if (HBRUSH b = control_colours(reinterpret_cast<HDC>(wparam), row_of_window(reinterpret_cast<HWND>(lparam)))) {
        result = reinterpret_cast<LRESULT>(b);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void fill_compat_list(HWND combo) {
  for (const char* entry : kCompatEntries) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  // The closed field keeps the layout's height of 20 pixels.
  SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 14);
}

void add_list_columns(HWND list_view) {
  SendMessageA(list_view, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  for (std::size_t i = 0; i < kListViewColumns.size(); ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(kListViewColumns[i].caption);
    column.cx = kListViewColumns[i].width;
    column.iSubItem = static_cast<int>(i);
    SendMessageA(list_view, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
}

HFONT create_layout_font() {
  // 新宋体 at 9 points: logical height -12, normal weight, GB2312 characters.
  return CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "新宋体");
}

}  // namespace pravex
