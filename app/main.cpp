// Pravex: gives other programs run-time permissions, or takes them away again.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "base/system_library_win32.h"

using namespace pravex;

namespace {

int run_message_loop(HWND window) {
  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // Dialog navigation gives the window tab stops and turns Esc into IDCANCEL.
    if (IsDialogMessageA(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Before anything can load a DLL: never from the exe's folder or the current directory.
  restrict_dll_search_to_system_directory();
  // No argument is read: the tool takes its target only from drops and the open dialog.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  OleInitialize(nullptr);  // drag and drop, shell links and the firewall object need it
  if (!create_main_window(instance)) return 1;
  MainWindow& window = main_window();
  run_creation_step(window);
  ShowWindow(window.window, SW_SHOWNORMAL);
  UpdateWindow(window.window);
  return run_message_loop(window.window);
}
