// What the tool's presence costs: the CPU time of the tool's main window, built in this process from
// the same code as Pravex.exe, over 10 s in three states (idle with the panel closed, with the panel
// open, hidden to the tray) with the canvas's timer ticks in each, and the GDI and USER objects after
// 1,000 re-creations of the walking sprite. Prints figures; asserts nothing.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "app/pictures_win32.h"
#include "app/sprite_canvas_win32.h"
#include "app/startup_hooks_win32.h"
#include "base/win32_handles.h"

namespace pravex {
namespace {

constexpr int kMeasureMs = 10000;

void pump_messages() {
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// Serves the window's messages as the tool's own loop does, for `ms` milliseconds.
void serve_for(int ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= static_cast<DWORD>(ms)) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - spent, QS_ALLINPUT);
    pump_messages();
  }
}

double own_cpu_ms() {
  FILETIME created{}, ended{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return -1;
  auto ticks = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

void measure_state(HWND canvas, const char* state, int settle_ms) {
  serve_for(settle_ms);  // let the change settle
  const double before = own_cpu_ms();
  const long long ticks = canvas_ticks(canvas);
  serve_for(kMeasureMs);
  const double used = own_cpu_ms() - before;
  std::printf("  %-22s %7.1f ms CPU in %d s = %5.2f %% of one core; %5lld timer ticks\n", state, used,
              kMeasureMs / 1000, 100.0 * used / kMeasureMs, canvas_ticks(canvas) - ticks);
}

// The real window, its header animation on the real clock, in the three states.
void measure_cpu(MainWindow& window, int first_settle_ms) {
  std::printf("CPU time of the tool's window over %d s (this process, its timer on the real clock)\n",
              kMeasureMs / 1000);
  HWND canvas = window.control(ids::kHeaderAnimation);
  measure_state(canvas, "idle, panel closed", first_settle_ms);
  toggle_list(window, 1);
  measure_state(canvas, "idle, panel open", 1000);
  toggle_list(window, 1);
  hide_to_tray(window);
  measure_state(canvas, "hidden to the tray", 1000);
  restore_from_tray(window, 1);
  measure_state(canvas, "shown again", 1000);
}

// Free GDI handles: made until the system refuses, then all deleted again. Where the objects in use
// cannot be counted (GetGuiResources under Wine answers 0), a flat count of free ones shows the same.
int free_gdi_handles() {
  std::vector<HGDIOBJ> made;
  while (made.size() < 200000) {
    HGDIOBJ brush = CreateSolidBrush(RGB(1, 2, 3));
    if (!brush) break;
    made.push_back(brush);
  }
  for (HGDIOBJ brush : made) DeleteObject(brush);
  return static_cast<int>(made.size());
}

BOOL CALLBACK count_window(HWND, LPARAM context) {
  ++*reinterpret_cast<int*>(context);
  return TRUE;
}

int own_windows() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), count_window, reinterpret_cast<LPARAM>(&count));
  int children = 0;
  EnumChildWindows(main_window().window, count_window, reinterpret_cast<LPARAM>(&children));
  return count + children;
}

void print_objects(const char* when) {
  std::printf("  %-26s GetGuiResources GDI %4lu USER %4lu; free GDI handles %6d; windows %3d\n", when,
              GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS),
              free_gdi_handles(), own_windows());
}

// The header's clock driven so that 1,000 walks pass quickly; every step is drawn as on the screen.
void measure_objects(MainWindow& window) {
  std::printf("GDI and USER objects around 1,000 sprite re-creations\n");
  HWND canvas = window.control(ids::kHeaderAnimation);
  SpriteScene* scene = canvas_scene(canvas);
  long long now = scene->now_ms();
  int recreations = 0;
  auto walk_until = [&](int goal) {
    while (recreations < goal) {
      const int walker = scene->elements().back().id;
      now += 250;
      drive_canvas_clock(canvas, now);
      UpdateWindow(canvas);
      UpdateWindow(window.control(ids::kTitlePicture));
      pump_messages();
      if (scene->elements().back().id != walker) ++recreations;
    }
  };
  walk_until(10);  // pictures decoded, buffers made
  print_objects("after 10 re-creations:");
  walk_until(1010);
  print_objects("after 1,010 re-creations:");
  std::printf("  elements on the canvas: %zu\n", scene->elements().size());
}

}  // namespace
}  // namespace pravex

int main(int argc, char** argv) {
  using namespace pravex;
  // The first state is measured after this many seconds (default 1). The header's frames are decoded
  // as they first come due, in its first walk there and back (about 7 s): a longer wait leaves that
  // one-time work out of the idle figure.
  const int first_settle_ms = argc > 1 ? std::max(1, std::atoi(argv[1])) * 1000 : 1000;
  if (!create_main_window(GetModuleHandleA(nullptr))) {
    std::printf("no window\n");
    return 1;
  }
  MainWindow& window = main_window();
  SetWindowPos(window.window, nullptr, 0, 0, kMainWidth, kMainCollapsedHeight, SWP_NOMOVE | SWP_NOZORDER);
  set_control_height(window.control(ids::kBodyFrame), kBodyCollapsedHeight);
  ShowWindow(window.window, SW_SHOW);
  start_header_animation(window);
  measure_cpu(window, first_settle_ms);
  measure_objects(window);
  DestroyWindow(window.window);
  return 0;
}
