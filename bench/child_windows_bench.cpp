// What painted child windows cost in GDI objects, apart from anything the tool draws: one bare
// top-level window, then children added eight at a time and painted, with the process's GDI
// objects counted after each batch. The system hands each painting window a device context of its
// own from a per-process cache, kept after the paint, so the count grows with the windows that
// have painted until the cache is full. Run once per kind of child, each in a process of its own
// (the cache lives as long as the process):
//   child_windows_bench.exe static     system Static controls, as most of the tool's controls are
//   child_windows_bench.exe own        a class of our own that paints with BeginPaint
//   child_windows_bench.exe parentdc   the same with CS_PARENTDC
//   child_windows_bench.exe classdc    the same with CS_CLASSDC: one DC for the whole class
// Prints figures; asserts nothing.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/process_objects.h"

namespace {

LRESULT CALLBACK own_child_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

bool register_class(HINSTANCE instance, const char* name, UINT style, WNDPROC proc) {
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = style;
  window_class.lpfnWndProc = proc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = name;
  return RegisterClassExA(&window_class) != 0;
}

// The class the children are made of, for the kind asked; null for an unknown kind.
const char* child_class(HINSTANCE instance, const std::string& kind) {
  if (kind == "static") return "Static";
  UINT style = 0;
  if (kind == "parentdc") {
    style = CS_PARENTDC;
  } else if (kind == "classdc") {
    style = CS_CLASSDC;
  } else if (kind != "own") {
    return nullptr;
  }
  return register_class(instance, "BenchChild", style, own_child_proc) ? "BenchChild" : nullptr;
}

void serve_for(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
}

void print_count(int children) {
  const pravex::GdiCount count = pravex::gdi_objects(GetCurrentProcess(), GetCurrentThread());
  std::printf("%8d %11d %5d %8d %8d %7d\n", children, count.all, count.dcs, count.regions, count.bitmaps,
              count.all - count.dcs - count.regions - count.bitmaps);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "static";
  HINSTANCE instance = GetModuleHandleA(nullptr);
  const char* children_class = child_class(instance, kind);
  if (!children_class || !register_class(instance, "BenchTop", 0, DefWindowProcA)) {
    std::fprintf(stderr, "usage: child_windows_bench [static|own|parentdc|classdc]\n");
    return 2;
  }
  HWND top = CreateWindowExA(WS_EX_TOOLWINDOW, "BenchTop", "bench", WS_POPUP | WS_CLIPCHILDREN, 50, 50, 482,
                             400, nullptr, nullptr, instance, nullptr);
  if (!top) return 1;
  ShowWindow(top, SW_SHOWNORMAL);
  UpdateWindow(top);
  serve_for(300);
  std::printf("GDI objects of one window with painted children (%s children, %s build)\n", kind.c_str(),
              sizeof(void*) == 8 ? "64-bit" : "32-bit");
  std::printf("children  GDI objects   DCs  regions  bitmaps  others\n");
  print_count(0);
  int children = 0;
  for (int batch = 0; batch < 12; ++batch) {
    for (int i = 0; i < 8; ++i, ++children) {
      CreateWindowExA(0, children_class, "x", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                      8 + (children % 16) * 28, 8 + (children / 16) * 28, 24, 24, top, nullptr, instance,
                      nullptr);
    }
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    serve_for(100);
    print_count(children);
  }
  DestroyWindow(top);
  return 0;
}
