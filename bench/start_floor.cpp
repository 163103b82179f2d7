// The start-up bench's layout floor: the tool's main window from the same layout table, collapsed,
// with the same fonts, list entries and start-up text, but no pictures, no custom drawing and no
// canvas. What the tool costs above this is what its looks cost.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>

#include "app/main_layout_win32.h"
#include "app/table_window_win32.h"
#include "base/win32_window_text.h"
#include "sysinfo/windows_version.h"

using namespace pravex;

namespace {

// The layout as it is, except that pictures and the canvas become empty labels.
constexpr std::array<ControlRow, kMainControls.size()> floor_rows() {
  std::array<ControlRow, kMainControls.size()> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i] = kMainControls[i];
    if (rows[i].kind == Kind::Picture || rows[i].kind == Kind::SpriteCanvas) rows[i].kind = Kind::Label;
  }
  return rows;
}
constexpr auto kFloorRows = floor_rows();

// No owner draw, no custom draw, no colours: every control draws itself as the system does.
LRESULT CALLBACK floor_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

HWND control(const std::array<HWND, kFloorRows.size()>& controls, int id) {
  for (std::size_t i = 0; i < kFloorRows.size(); ++i) {
    if (kFloorRows[i].id == id) return controls[i];
  }
  return nullptr;
}

void fill_like_the_tool(const std::array<HWND, kFloorRows.size()>& controls) {
  fill_compat_list(control(controls, ids::kCompatList));
  add_list_columns(control(controls, ids::kListView));
  set_window_text(control(controls, ids::kResultBox), "当前系统为 " + windows_version_text(false, false, false, false) +
                                                          "\r\n本工具非辅助非外挂打包者如何使用与本工具作者无关");
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&classes);
  WNDCLASSEXA floor_class{};
  floor_class.cbSize = sizeof(floor_class);
  floor_class.lpfnWndProc = floor_proc;
  floor_class.hInstance = instance;
  floor_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  floor_class.lpszClassName = "PravexFloor";
  if (!RegisterClassExA(&floor_class) || !register_table_classes(instance)) return 1;
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, floor_class.lpszClassName,
                                kMainTitle, WS_POPUP | WS_CLIPCHILDREN, kMainDesignX, kMainDesignY, kMainWidth,
                                kMainCollapsedHeight, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  const HFONT font = create_layout_font();
  std::array<HWND, kFloorRows.size()> controls{};
  HWND tooltip = create_table_tooltip(window, instance);
  if (!create_table_controls(window, table_of(kFloorRows), controls.data(), font, tooltip, instance)) return 1;
  fill_like_the_tool(controls);
  // Collapsed, as the tool starts.
  SetWindowPos(control(controls, ids::kBodyFrame), nullptr, 0, 0, kMainWidth, kBodyCollapsedHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  DeleteObject(font);
  return 0;
}
