#include "app/main_window_win32.h"

#include <commctrl.h>

#include "app/main_events_win32.h"
#include "app/skin_win32.h"

namespace pravex {

namespace {

constexpr const char* kMainClass = "PravexMain";
constexpr const char* kShapeClass = "PravexShape";
constexpr const char* kSpriteClass = "PravexSprite";
constexpr const char* kBrowserClass = "PravexBrowserHost";
constexpr const char* kForwardedProp = "PravexForwardedProc";

MainWindow g_main;

// Messages a container passes up to the main window, where every control is served.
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

LRESULT forward_to_main(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return SendMessageA(GetAncestor(window, GA_ROOT), message, wparam, lparam);
}

// A multi-line edit answers Esc with WM_CLOSE to its parent, and the default handling of WM_CLOSE
// destroys the window it is sent to: a container would go with every control inside while the
// window stayed open. A close asked of any container is the main window's close.
LRESULT close_main_instead(HWND container) {
  PostMessageA(GetAncestor(container, GA_ROOT), WM_CLOSE, 0, 0);
  return 0;
}

// Shape boxes, the sprite canvas and the browser host: passive surfaces that let the pointer
// through to the main window (so it can be dragged) and pass their children's messages on.
LRESULT CALLBACK surface_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (is_forwarded(message)) return forward_to_main(window, message, wparam, lparam);
  switch (message) {
    case WM_CLOSE:
      return close_main_instead(window);
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint_surface(window, g_main.row_of(GetDlgCtrlID(window)));
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

// Group boxes are real buttons; their children's notifications go to them, so pass them on.
LRESULT CALLBACK group_box_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (is_forwarded(message)) return forward_to_main(window, message, wparam, lparam);
  if (message == WM_CLOSE) return close_main_instead(window);
  // A group box paints only its frame; its inside shows the body colour.
  if (message == WM_ERASEBKGND) {
    erase_with_fill(window, reinterpret_cast<HDC>(wparam), g_main.row_of(GetDlgCtrlID(window)));
    return 1;
  }
  const auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, kForwardedProp));
  return CallWindowProcA(previous, window, message, wparam, lparam);
}

bool register_classes(HINSTANCE instance) {
  WNDCLASSEXA main_class{};
  main_class.cbSize = sizeof(main_class);
  main_class.lpfnWndProc = main_window_proc;
  main_class.hInstance = instance;
  main_class.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
  main_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  main_class.lpszClassName = kMainClass;
  if (!RegisterClassExA(&main_class)) return false;

  for (const char* name : {kShapeClass, kSpriteClass, kBrowserClass}) {
    WNDCLASSEXA surface{};
    surface.cbSize = sizeof(surface);
    surface.lpfnWndProc = surface_proc;
    surface.hInstance = instance;
    surface.hCursor = main_class.hCursor;
    surface.lpszClassName = name;
    if (!RegisterClassExA(&surface)) return false;
  }
  return true;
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
    case Kind::Edit: return {"Edit", 0};
    case Kind::DropDown: return {"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL};
    case Kind::ListView: return {WC_LISTVIEWA, 0};
    case Kind::SpriteCanvas: return {kSpriteClass, 0};
    case Kind::Browser: return {kBrowserClass, 0};
  }
  return {"Static", 0};
}

// Containers that hold tab-stop controls join the dialog navigation of the window.
DWORD container_ex_style(Kind kind) {
  return (kind == Kind::Shape || kind == Kind::GroupBox) ? WS_EX_CONTROLPARENT : 0;
}

HWND parent_of(const ControlRow& row) {
  if (!row.parent) return g_main.window;
  for (std::size_t i = 0; i < kMainControls.size(); ++i) {
    if (std::string(kMainControls[i].name) == row.parent) return g_main.controls[i];
  }
  return g_main.window;
}

HWND create_control(const ControlRow& row, HINSTANCE instance) {
  const auto [window_class, kind_style] = class_for(row.kind);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kind_style | row.style;
  if (row.shown) style |= WS_VISIBLE;
  if (row.focus) style |= WS_TABSTOP;
  // A drop-down's window height includes its open list; the layout height is the closed field.
  const int height = row.kind == Kind::DropDown ? row.h + 160 : row.h;
  HWND control = CreateWindowExA(row.ex_style | container_ex_style(row.kind), window_class, row.caption, style,
                                 row.x, row.y, row.w, height, parent_of(row),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, nullptr);
  if (control && row.kind == Kind::GroupBox) {
    SetPropA(control, kForwardedProp,
             reinterpret_cast<HANDLE>(SetWindowLongPtrA(control, GWLP_WNDPROC,
                                                        reinterpret_cast<LONG_PTR>(group_box_proc))));
  }
  return control;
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

void add_tool_tip(HWND control, const char* tip) {
  TOOLINFOA info{};
  info.cbSize = sizeof(info);
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = g_main.window;
  info.uId = reinterpret_cast<UINT_PTR>(control);
  info.lpszText = const_cast<char*>(tip);
  SendMessageA(g_main.tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void create_menus() {
  g_main.menu_bar.reset(CreateMenu());
  g_main.list_menu = CreatePopupMenu();
  AppendMenuA(g_main.list_menu, MF_STRING, ids::kMenuRemovePermission, "删除文件权限");
  g_main.more_menu = CreatePopupMenu();
  AppendMenuA(g_main.more_menu, MF_STRING, ids::kMenuDonate, "打赏作者");
  AppendMenuA(g_main.more_menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(g_main.more_menu, MF_STRING, ids::kMenuHelp, "寻求帮助");
  // The bar owns both popups, so they live and go with it.
  AppendMenuA(g_main.menu_bar.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(g_main.list_menu), "菜单");
  AppendMenuA(g_main.menu_bar.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(g_main.more_menu), "看看");
}

HFONT create_layout_font() {
  // 新宋体 at 9 points: logical height -12, normal weight, GB2312 characters.
  return CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "新宋体");
}

bool create_controls(HINSTANCE instance) {
  g_main.tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                   g_main.window, nullptr, instance, nullptr);
  for (std::size_t i = 0; i < kMainControls.size(); ++i) {
    const ControlRow& row = kMainControls[i];
    HWND control = create_control(row, instance);
    if (!control) return false;
    g_main.controls[i] = control;
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(g_main.font.get()), FALSE);
    if (row.tip) add_tool_tip(control, row.tip);
  }
  // Lay every row below the rows before it, so that earlier rows are drawn and hit first.
  for (HWND control : g_main.controls) {
    SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  fill_compat_list(g_main.control(ids::kCompatList));
  add_list_columns(g_main.control(ids::kListView));
  return true;
}

}  // namespace

MainWindow& main_window() { return g_main; }

HWND MainWindow::control(int id) const {
  for (std::size_t i = 0; i < kMainControls.size(); ++i) {
    if (kMainControls[i].id == id) return controls[i];
  }
  return nullptr;
}

const ControlRow* MainWindow::row_of(int id) const {
  for (const ControlRow& row : kMainControls) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

void set_control_height(HWND control, int height) {
  RECT rect{};
  GetWindowRect(control, &rect);
  SetWindowPos(control, nullptr, 0, 0, rect.right - rect.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool create_main_window(HINSTANCE instance) {
  if (!register_classes(instance)) return false;
  g_main.font.reset(create_layout_font());
  // No frame, no caption, no taskbar button, always on top.
  g_main.window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kMainClass, kMainTitle,
                                  WS_POPUP | WS_CLIPCHILDREN, kMainDesignX, kMainDesignY, kMainWidth,
                                  kMainDesignHeight, nullptr, nullptr, instance, nullptr);
  if (!g_main.window) return false;
  create_menus();
  return create_controls(instance);
}

}  // namespace pravex
