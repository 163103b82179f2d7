// The start-up bench's baseline: one bare top-level window with the start-up text in one edit box,
// built with the tool's flags and manifest. Nothing else.
#include <windows.h>

namespace {

// Closing the window ends the process: the start bench's end_program posts WM_CLOSE, the default
// handler destroys the window, and the quit message posted here ends the loop below before its
// 5-second wait runs out.
LRESULT CALLBACK bare_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSEXA bare{};
  bare.cbSize = sizeof(bare);
  bare.lpfnWndProc = bare_proc;
  bare.hInstance = instance;
  bare.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  // A system colour index plus one stands in for a brush, so no GDI brush is created.
  bare.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  bare.lpszClassName = "PravexBare";
  if (!RegisterClassExA(&bare)) return 1;
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, bare.lpszClassName, "Pravex", WS_POPUP, 50, 50, 482,
                                295, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  // The text begins with "当前系统为", which the start bench's search looks for in a visible child.
  CreateWindowExA(0, "Edit", "当前系统为 Windows 10\r\n本工具非辅助非外挂打包者如何使用与本工具作者无关",
                  WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_CENTER, 72, 207, 392, 46, window, nullptr,
                  instance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG message{};
  // GetMessageA returns 0 on WM_QUIT and -1 on error; both end the loop.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
