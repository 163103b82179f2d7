// Nothing may grow with use: in one process, the tool's main window (the same code as Pravex.exe)
// serves 1,000 task runs, 1,000 fills of each list from keys of 1,000 values, 200 openings and
// closings of the donation and the help window, and 200 hides to the tray and shows. Handles, GDI
// objects, windows and private bytes are sampled after every tenth of each; the series is printed
// with the last sample against the first after warm-up. Prints figures; asserts nothing.
//
//   soak_bench.exe [divisor]   (1: the full counts; 10: a tenth of each, for a quick look)
//
// It writes into the prefix's registry (its list keys, the tasks' layer entries and records) and runs
// the stand-in netsh, so run it in a prefix of its own; the README gives the command.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "base/win32_window_text.h"
#include "bench/list_data.h"
#include "bench/process_objects.h"

namespace pravex {
namespace {

struct Objects {
  int handles = 0;
  int gdi = 0;
  int windows = 0;
  double private_kb = 0;
};

void pump_messages() {
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

BOOL CALLBACK count_window(HWND, LPARAM context) {
  ++*reinterpret_cast<int*>(context);
  return TRUE;
}

BOOL CALLBACK collect_window(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

// Every window of this thread: its top-level windows and all their descendants.
int own_windows() {
  std::vector<HWND> tops;
  EnumThreadWindows(GetCurrentThreadId(), collect_window, reinterpret_cast<LPARAM>(&tops));
  int count = static_cast<int>(tops.size());
  for (HWND top : tops) EnumChildWindows(top, count_window, reinterpret_cast<LPARAM>(&count));
  return count;
}

Objects sample_objects() {
  pump_messages();
  Objects objects;
  objects.handles = kernel_handles(GetCurrentProcessId());
  objects.gdi = gdi_objects(GetCurrentProcess(), GetCurrentThread()).all;
  objects.windows = own_windows();
  objects.private_kb = private_kb(GetCurrentProcess());
  return objects;
}

double change(double first, double last) { return first > 0 ? 100.0 * (last - first) / first : 0.0; }

// Runs `step` `count` times, sampling after every tenth; the first sample (after one tenth, the
// warm-up) is the reference of the last.
void soak(const char* name, int count, const std::function<void(int)>& step) {
  std::printf("\n%s, %d times\n%8s %8s %8s %8s %12s\n", name, count, "after", "handles", "GDI", "windows",
              "private KB");
  const int every = std::max(1, count / 10);
  std::vector<Objects> series;
  const DWORD start = GetTickCount();
  for (int i = 1; i <= count; ++i) {
    step(i);
    pump_messages();
    if (i % every == 0) {
      series.push_back(sample_objects());
      const Objects& o = series.back();
      std::printf("%8d %8d %8d %8d %12.0f\n", i, o.handles, o.gdi, o.windows, o.private_kb);
    }
  }
  if (series.size() < 2) return;
  const Objects& first = series.front();
  const Objects& last = series.back();
  const double worst = std::max({std::abs(change(first.handles, last.handles)), std::abs(change(first.gdi, last.gdi)),
                                 std::abs(change(first.windows, last.windows)),
                                 std::abs(change(first.private_kb, last.private_kb))});
  std::printf("last against first after warm-up: handles %+.1f%%, GDI %+.1f%%, windows %+.1f%%, private %+.1f%%: "
              "%s (goal: within 5%%); %.1f s\n",
              change(first.handles, last.handles), change(first.gdi, last.gdi), change(first.windows, last.windows),
              change(first.private_kb, last.private_kb), worst <= 5.0 ? "flat" : "GROWS",
              (GetTickCount() - start) / 1000.0);
}

void serve_for(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    pump_messages();
  }
}

// The tool's GBK text, for a terminal that shows UTF-8.
std::string utf8(const std::string& text) {
  const std::wstring wide = wide_from_code_page(text, 936);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
  return out;
}

void click(MainWindow& window, int id) { SendMessageA(window.control(id), BM_CLICK, 0, 0); }

void tick_box(MainWindow& window, int id, bool ticked) {
  if ((SendMessageA(window.control(id), BM_GETCHECK, 0, 0) == BST_CHECKED) != ticked) click(window, id);
}

// A task as the user runs it: a program in the path box, the boxes ticked, the execute button.
void prepare_tasks(MainWindow& window, const std::string& target) {
  set_window_text(window.control(ids::kPathBox), target);
  tick_box(window, ids::kDepBox, true);
  tick_box(window, ids::kAdminBox, true);
  tick_box(window, ids::kNoScalingBox, false);
  tick_box(window, ids::kCompatBox, true);
  tick_box(window, ids::kRunBox, false);  // never start the program itself
  tick_box(window, ids::kNoNetworkBox, true);
}

// A popup is modal: its loop runs inside the call that opens it. A thread timer closes it from there.
void CALLBACK close_open_popup(HWND, UINT, UINT_PTR timer, DWORD) {
  if (HWND popup = FindWindowA("PravexPopup", nullptr)) {
    KillTimer(nullptr, timer);
    PostMessageA(popup, WM_CLOSE, 0, 0);
  }
}

void open_and_close(MainWindow& window, void (*open)(MainWindow&)) {
  SetTimer(nullptr, 0, 10, close_open_popup);
  open(window);
}

}  // namespace
}  // namespace pravex

int main(int argc, char** argv) {
  using namespace pravex;
  const int divisor = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  if (!create_main_window(GetModuleHandleA(nullptr))) {
    std::printf("no window\n");
    return 1;
  }
  MainWindow& window = main_window();
  run_creation_step(window);
  ShowWindow(window.window, SW_SHOW);
  // The header plays on meanwhile; its frames are decoded in its first walk there and back, so that
  // is let pass first.
  serve_for(7000);
  std::printf("soak of the tool's window in one process%s\n",
              divisor > 1 ? (" (counts divided by " + std::to_string(divisor) + ")").c_str() : "");
  std::printf("GDI objects are counted in the process's GDI handle table; private bytes as the system reports "
              "them\n");

  const std::string target = model_program();
  prepare_tasks(window, target);
  soak("task runs (layers and network block of one program)", 1000 / divisor,
       [&](int) { click(window, ids::kExecuteButton); });
  std::printf("the last run's result text:\n%s\n", utf8(window_text(window.control(ids::kResultBox))).c_str());

  const Data data = make_data(1000, target);
  soak("fills of each of the three lists from 1,000 values", 1000 / divisor, [&](int) {
    for (int mode = 1; mode <= 3; ++mode) fill_list(window, mode);
  });
  remove_data(data);

  soak("donation and help windows opened and closed", 200 / divisor, [&](int) {
    open_and_close(window, open_donation_window);
    open_and_close(window, open_help_page);
  });
  soak("hides to the tray and shows", 200 / divisor, [&](int) {
    hide_to_tray(window);
    pump_messages();
    restore_from_tray(window, 1);
  });
  DestroyWindow(window.window);
  return 0;
}
