// What starting the tool costs: a bare window, the layout floor (the tool's window from its layout
// table, without pictures, custom drawing or canvas) and Pravex.exe, started in turn, N rounds. Each
// start is timed to a visible window showing the start-up text, and on until its thread serves
// messages and nothing of it waits to be painted;
// then, with the window up for a while, its peak working set, private bytes, handles and GDI objects
// are read from outside. Prints the medians and their ratios to the bare window and to the floor.
// Asserts nothing.
//
//   start_bench.exe [rounds] [settle ms] [another Pravex.exe ...]
//   (defaults 15 rounds and 2000 ms; the bare window, the floor and Pravex.exe lie beside it)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/process_objects.h"

using pravex::gdi_objects;
using pravex::GdiCount;
using pravex::kernel_handles;
using pravex::private_kb;

namespace {

struct Sample {
  double visible_ms = 0;  // the window is shown with the start-up text
  double ready_ms = 0;    // ... and has painted and waits for input
  double peak_working_set_kb = 0;
  double private_kb = 0;
  double handles = 0;
  double gdi_objects = 0;  // -1: could not be read
  double windows = 0;
};

struct Program {
  const char* name;
  std::string path;
  std::vector<Sample> samples;
  pravex::GdiCount gdi_kinds;  // at the last start
};

double now_ms() {
  LARGE_INTEGER frequency{}, counter{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string own_folder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// ---- Which window is ready ----------------------------------------------------------------------

struct Search {
  DWORD process;
  HWND found;
  int windows;
};

bool shows_start_text(HWND control) {
  char text[64] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 200,
                           &length)) {
    return false;
  }
  return std::strncmp(text, "当前系统为", std::strlen("当前系统为")) == 0;
}

BOOL CALLBACK look_at_child(HWND child, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  ++search.windows;
  if (!search.found && IsWindowVisible(child) && shows_start_text(child)) search.found = child;
  return TRUE;
}

BOOL CALLBACK look_at_top(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search.process) return TRUE;
  ++search.windows;
  if (IsWindowVisible(window)) EnumChildWindows(window, look_at_child, context);
  return TRUE;
}

Search search_windows(DWORD process) {
  Search search{process, nullptr, 0};
  EnumWindows(look_at_top, reinterpret_cast<LPARAM>(&search));
  return search;
}

// The counts are only worth printing when they follow what a process makes: checked on this process.
void check_counts() {
  HANDLE self = GetCurrentProcess();
  HANDLE thread = GetCurrentThread();
  const int gdi_before = gdi_objects(self, thread).all;
  const int handles_before = kernel_handles(GetCurrentProcessId());
  std::vector<HGDIOBJ> brushes;
  std::vector<HANDLE> events;
  for (int i = 0; i < 100; ++i) {
    brushes.push_back(CreateSolidBrush(RGB(i, 1, 2)));
    events.push_back(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  }
  const int gdi_with = gdi_objects(self, thread).all;
  const int handles_with = kernel_handles(GetCurrentProcessId());
  for (HGDIOBJ brush : brushes) DeleteObject(brush);
  for (HANDLE event : events) CloseHandle(event);
  std::printf("GDI objects: entries in use in the process's GDI handle table (GetGuiResources answers %lu);\n"
              "handles: the process's entries in the system's handle list (GetProcessHandleCount answers %d);\n"
              "private bytes: the commit charge (PagefileUsage). Check on this process: GDI %d, %d with 100 more\n"
              "brushes, %d after; handles %d, %d with 100 more events, %d after\n",
              GetGuiResources(self, GR_GDIOBJECTS), [] {
                DWORD count = 0;
                GetProcessHandleCount(GetCurrentProcess(), &count);
                return static_cast<int>(count);
              }(),
              gdi_before, gdi_with, gdi_objects(self, thread).all, handles_before, handles_with,
              kernel_handles(GetCurrentProcessId()));
}

// Ready: the window's thread serves messages (a sent message comes back) and no window of the
// process waits to be painted. (WaitForInputIdle answers at once under Wine.)
BOOL CALLBACK note_unpainted(HWND window, LPARAM context) {
  if (IsWindowVisible(window) && GetUpdateRect(window, nullptr, FALSE)) *reinterpret_cast<bool*>(context) = true;
  return TRUE;
}

bool nothing_to_paint(HWND top) {
  bool unpainted = GetUpdateRect(top, nullptr, FALSE) != FALSE;
  EnumChildWindows(top, note_unpainted, reinterpret_cast<LPARAM>(&unpainted));
  return !unpainted;
}

bool wait_until_painted(HWND shown) {
  HWND top = GetAncestor(shown, GA_ROOT);
  const double start = now_ms();
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(top, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer)) return false;
  while (!nothing_to_paint(top)) {
    if (now_ms() - start > 10000) return false;
    Sleep(1);
  }
  return true;
}

// ---- One start ----------------------------------------------------------------------------------

void read_resources(const PROCESS_INFORMATION& started, Program& program, Sample& sample) {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(started.hProcess, &memory, sizeof memory)) {
    sample.peak_working_set_kb = static_cast<double>(memory.PeakWorkingSetSize) / 1024.0;
  }
  sample.private_kb = private_kb(started.hProcess);
  sample.handles = kernel_handles(started.dwProcessId);
  program.gdi_kinds = gdi_objects(started.hProcess, started.hThread);
  sample.gdi_objects = program.gdi_kinds.all;
}

void end_program(const PROCESS_INFORMATION& started, HWND shown) {
  if (shown) PostMessageA(GetAncestor(shown, GA_ROOT), WM_CLOSE, 0, 0);
  if (WaitForSingleObject(started.hProcess, 5000) != WAIT_OBJECT_0) {
    TerminateProcess(started.hProcess, 1);
    WaitForSingleObject(started.hProcess, 5000);
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

bool start_once(const std::string& folder, Program& program, int settle_ms, bool keep) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  std::string command = "\"" + program.path + "\"";
  const double start = now_ms();
  if (!CreateProcessA(program.path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &started)) {
    std::printf("cannot start %s (%lu)\n", program.path.c_str(), GetLastError());
    return false;
  }
  Sample sample;
  Search search{};
  while ((search = search_windows(started.dwProcessId)).found == nullptr) {
    if (now_ms() - start > 30000 || WaitForSingleObject(started.hProcess, 0) == WAIT_OBJECT_0) break;
    Sleep(1);
  }
  if (!search.found) {
    std::printf("%s showed no window with the start-up text\n", program.name);
    end_program(started, nullptr);
    return false;
  }
  sample.visible_ms = now_ms() - start;
  if (!wait_until_painted(search.found)) std::printf("%s did not finish painting\n", program.name);
  sample.ready_ms = now_ms() - start;
  Sleep(static_cast<DWORD>(settle_ms));
  read_resources(started, program, sample);
  sample.windows = search_windows(started.dwProcessId).windows;
  end_program(started, search.found);
  if (keep) program.samples.push_back(sample);
  return true;
}

// ---- Figures ------------------------------------------------------------------------------------

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Field>
double median_of(const Program& program, Field field) {
  std::vector<double> values;
  for (const Sample& sample : program.samples) values.push_back(sample.*field);
  return median(values);
}

struct Measure {
  const char* name;
  double Sample::*field;
  const char* unit;
  double goal_to_bare;   // 0: none
  double goal_to_floor;  // 0: none
};

constexpr Measure kMeasures[] = {
    {"start to visible", &Sample::visible_ms, "ms", 0, 0},
    {"start to ready", &Sample::ready_ms, "ms", 1.5, 1.2},
    {"peak working set", &Sample::peak_working_set_kb, "KB", 1.4, 0},
    {"private bytes", &Sample::private_kb, "KB", 2.0, 0},
    {"handles", &Sample::handles, "", 0, 0},
    {"GDI objects", &Sample::gdi_objects, "", 2.0, 0},
    {"windows", &Sample::windows, "", 0, 0},
};

std::string verdict(double ratio, double goal) {
  if (goal == 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%s %.1fx", ratio <= goal ? "<=" : "> ", goal);
  return std::string(ratio <= goal ? "met " : "MISSED ") + text;
}

void print_gdi_kinds(const Program& program) {
  const GdiCount& k = program.gdi_kinds;
  std::printf("  GDI objects of the %s at its last start: %d DCs, %d bitmaps, %d brushes, %d fonts, %d regions, "
              "%d others\n",
              program.name, k.dcs, k.bitmaps, k.brushes, k.fonts, k.regions, k.others);
}

void print_figures(const Program& bare, const Program& floor, const Program& tool) {
  std::printf("\n%s (%zu starts) against the bare window and the layout floor, medians\n", tool.path.c_str(),
              tool.samples.size());
  std::printf("%-17s %10s %10s %10s %4s %8s %-16s %8s %-16s\n", "", "bare", "floor", "this", "", "/bare", "goal",
              "/floor", "goal");
  for (const Measure& m : kMeasures) {
    const double b = median_of(bare, m.field), f = median_of(floor, m.field), t = median_of(tool, m.field);
    const double to_bare = b > 0 ? t / b : 0.0, to_floor = f > 0 ? t / f : 0.0;
    std::printf("%-17s %10.1f %10.1f %10.1f %4s %7.2fx %-16s %7.2fx %-16s\n", m.name, b, f, t, m.unit, to_bare,
                verdict(to_bare, m.goal_to_bare).c_str(), to_floor, verdict(to_floor, m.goal_to_floor).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const int settle_ms = argc > 2 ? std::max(0, std::atoi(argv[2])) : 2000;
  const std::string folder = own_folder();
  Program bare{"bare window", folder + "start_bare.exe", {}, {}};
  Program floor{"layout floor", folder + "start_floor.exe", {}, {}};
  std::vector<Program> tools{{"Pravex.exe", folder + "Pravex.exe", {}, {}}};
  // Further builds of the tool (an earlier one, say) are started in the same turns.
  for (int i = 3; i < argc; ++i) tools.push_back({"Pravex.exe", argv[i], {}, {}});
  std::vector<Program*> turn{&bare, &floor};
  for (Program& tool : tools) turn.push_back(&tool);
  std::printf("start-up of a bare window, the layout floor and %zu build(s) of Pravex.exe, %d rounds in turn,\n"
              "%s build; resources read %d ms after the window is ready\n",
              tools.size(), rounds, sizeof(void*) == 8 ? "64-bit" : "32-bit", settle_ms);
  check_counts();
  // One start each first: the files come into the cache, the tool makes its settings file.
  for (Program* program : turn) {
    if (!start_once(folder, *program, 0, false)) return 1;
  }
  for (int round = 0; round < rounds; ++round) {
    for (Program* program : turn) start_once(folder, *program, settle_ms, true);
  }
  for (const Program& tool : tools) print_figures(bare, floor, tool);
  std::printf("\n");
  for (const Program* program : turn) print_gdi_kinds(*program);
  return 0;
}
