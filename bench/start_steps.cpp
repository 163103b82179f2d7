// Where the tool's start-up goes, from inside: the steps of Pravex.exe's WinMain run in this process
// from the same code, each with its time, the private bytes and GDI objects it added and the DLLs it
// loaded; then the first paint and the first seconds of the animation. Prints figures; asserts
// nothing. (start_bench measures the same start from outside, against a bare window and the floor.)
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <psapi.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/main_operations_win32.h"
#include "app/main_window_win32.h"
#include "app/pictures_win32.h"
#include "app/resource_ids.h"
#include "app/startup_hooks_win32.h"
#include "base/system_library_win32.h"
#include "bench/process_objects.h"

namespace pravex {
namespace {

double now_ms() {
  LARGE_INTEGER frequency{}, counter{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::set<std::string> loaded_modules() {
  std::vector<HMODULE> modules(512);
  DWORD needed = 0;
  EnumProcessModules(GetCurrentProcess(), modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                     &needed);
  std::set<std::string> names;
  for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < modules.size(); ++i) {
    char name[MAX_PATH] = {};
    GetModuleBaseNameA(GetCurrentProcess(), modules[i], name, sizeof name);
    names.insert(name);
  }
  return names;
}

struct Mark {
  double ms;
  double private_kb;
  double working_set_kb;
  int gdi;
  std::set<std::string> modules;
};

Mark mark() {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  return {now_ms(), private_kb(GetCurrentProcess()), static_cast<double>(memory.WorkingSetSize) / 1024.0,
          gdi_objects(GetCurrentProcess(), GetCurrentThread()).all, loaded_modules()};
}

Mark g_last;

void step(const char* name, const std::function<void()>& run) {
  run();
  const Mark now = mark();
  std::string added;
  for (const std::string& module : now.modules) {
    if (!g_last.modules.count(module)) added += " " + module;
  }
  std::printf("%-34s %8.1f ms %+9.0f KB private %+9.0f KB working set %+5d GDI  %s\n", name, now.ms - g_last.ms,
              now.private_kb - g_last.private_kb, now.working_set_kb - g_last.working_set_kb, now.gdi - g_last.gdi,
              added.empty() ? "" : ("loads" + added).c_str());
  g_last = mark();  // the measuring itself is left out
}

void serve_for(int ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < static_cast<DWORD>(ms)) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
}

}  // namespace
}  // namespace pravex

int main(int argc, char** argv) {
  using namespace pravex;
  // "split": the pictures' part of the creation step is taken first, and the rest of it in its parts.
  const bool split_pictures = argc > 1 && std::string(argv[1]) == "split";
  g_last = mark();
  std::printf("start-up of the tool's window in this process, step by step (%s build)\n",
              sizeof(void*) == 8 ? "64-bit" : "32-bit");
  std::printf("at the start: %.0f KB private, %.0f KB working set, %d GDI objects, %zu DLLs\n", g_last.private_kb,
              g_last.working_set_kb, g_last.gdi, g_last.modules.size());
  step("DLL search restricted", [] { restrict_dll_search_to_system_directory(); });
  step("common controls", [] {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
  });
  step("OLE", [] { OleInitialize(nullptr); });
  step("main window and its controls", [] { create_main_window(GetModuleHandleA(nullptr)); });
  if (split_pictures) {
    // The pictures' share of the creation step: the header's pictures, held ready in the program.
    step("pictures read (sizes, delays)", [] {
      for (int id : {PRAVEX_PICTURE_HEADER, PRAVEX_PICTURE_WALKER}) animated_picture(id);
    });
  }
  if (split_pictures) {
    // The creation step's parts that belong to other parts of the shell (its own are small).
    step("settings file", [] { create_settings_file_at_start(main_window()); });
    step("settings restore started", [] { start_settings_restore(main_window()); });
    step("file drops registered", [] { register_file_drops(main_window()); });
    step("header animation started", [] { start_header_animation(main_window()); });
  } else {
    step("creation step", [] { run_creation_step(main_window()); });
  }
  step("shown and painted", [] {
    ShowWindow(main_window().window, SW_SHOWNORMAL);
    UpdateWindow(main_window().window);
  });
  step("first 2 s of the animation", [] { serve_for(2000); });
  step("to 5 s (the walker has turned)", [] { serve_for(3000); });
  const PictureCosts costs = picture_costs();
  std::printf("pictures now: %d frames decoded, %d held ready, %d GDI objects, GDI+ %s\n", costs.decoded_frames,
              costs.held_frames, costs.gdi_objects, pictures_started() ? "started" : "not started");
  std::printf("at the end: %.0f KB private, %.0f KB working set, %d GDI objects, %zu DLLs\n", g_last.private_kb,
              g_last.working_set_kb, g_last.gdi, g_last.modules.size());
  DestroyWindow(main_window().window);
  return 0;
}
