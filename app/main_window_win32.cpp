#include "app/main_window_win32.h"

#include <commctrl.h>

#include "app/main_events_win32.h"
#include "app/skin_win32.h"
#include "app/table_window_win32.h"

namespace pravex {

namespace {

constexpr const char* kMainClass = "PravexMain";
MainWindow g_main;

bool register_classes(HINSTANCE instance) {
  WNDCLASSEXA main_class{};
  main_class.cbSize = sizeof(main_class);
  main_class.lpfnWndProc = main_window_proc;
  main_class.hInstance = instance;
  main_class.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
  main_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  main_class.lpszClassName = kMainClass;
  if (!RegisterClassExA(&main_class)) return false;

  return register_table_classes(instance);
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

bool create_controls(HINSTANCE instance) {
  g_main.tooltip = create_table_tooltip(g_main.window, instance);
  const auto font = static_cast<HFONT>(g_main.font.get());
  if (!create_table_controls(g_main.window, table_of(kMainControls), g_main.controls.data(), font, g_main.tooltip,
                             instance)) {
    return false;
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
