// How fast the three permission lists fill from keys of 1,000 and 10,000 values, and how the time
// splits between the registry, file and version-resource calls the lists must make and the tool's
// own work (parsing, the list view). Prints figures; asserts nothing.
//
// It writes its values into the real keys of the prefix it runs in (and deletes them again), so run
// it in a prefix of its own; the README gives the command.
#include <windows.h>
// clang-format off
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/win32_handles.h"
#include "bench/list_data.h"
#include "lists/permission_lists.h"
#include "lists/permission_lists_win32.h"
#include "lists/registry_values_win32.h"
#include "registry/registry_views_win32.h"
#include "tasks/layer_string.h"

namespace pravex {
namespace {

constexpr int kRepeats = 5;

double now_ms() {
  LARGE_INTEGER frequency{}, counter{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <typename F>
auto timed_into(double& total_ms, F call) {
  const double start = now_ms();
  auto result = call();
  total_ms += now_ms() - start;
  return result;
}

// The system calls of the lists, timed: whatever is spent inside them is the registry's, the file
// system's and the version resource's; the rest of a fill is the tool's own.
class TimedSystem : public ListSystem {
 public:
  ValueListing read_values(int root, const std::string& key_path) override {
    return timed_into(system_ms, [&] { return real_.read_values(root, key_path); });
  }
  bool file_exists(const std::u16string& path) override {
    return timed_into(system_ms, [&] { return real_.file_exists(path); });
  }
  std::string file_description(const std::u16string& path) override {
    return timed_into(system_ms, [&] { return real_.file_description(path); });
  }
  std::optional<std::string> read_value_text(int, const std::string&, const std::u16string&) override {
    return std::nullopt;
  }
  bool write_value_text(int, const std::string&, const std::u16string&, const std::string&) override {
    return false;
  }
  bool delete_value(int, const std::string&, const std::u16string&) override { return false; }
  DepPolicy dep_policy() override { return real_.dep_policy(); }
  UserHive user_hive() override { return real_.user_hive(); }
  ImageKind image_kind(const std::u16string& path) override {
    return timed_into(system_ms, [&] { return real_.image_kind(path); });
  }

  double system_ms = 0;

 private:
  Win32ListSystem real_;
};

// The list view's own work: every call into the view, timed.
class TimedListWindow : public ListWindow {
 public:
  explicit TimedListWindow(const ListControls& controls) : real_(controls) {}
  void begin_fill() override {
    timed_void([&] { real_.begin_fill(); });
  }
  void end_fill() override {
    timed_void([&] { real_.end_fill(); });
  }
  void set_column_widths(const ColumnWidths& widths) override {
    timed_void([&] { real_.set_column_widths(widths); });
  }
  void reserve_rows(std::size_t count) override {
    timed_void([&] { real_.reserve_rows(count); });
  }
  int append_row(const std::string& first_cell) override {
    return timed_into(list_view_ms, [&] { return real_.append_row(first_cell); });
  }
  void set_cell(int row, int column, const std::string& text) override {
    timed_void([&] { real_.set_cell(row, column, text); });
  }
  std::string cell(int row, int column) override { return real_.cell(row, column); }
  int selected_row() override { return real_.selected_row(); }
  void clear_row_colours() override {
    timed_void([&] { real_.clear_row_colours(); });
  }
  void set_row_colours(int row, unsigned long text, unsigned long background) override {
    timed_void([&] { real_.set_row_colours(row, text, background); });
  }
  void set_row_value(int row, const RowValue& value) override {
    timed_void([&] { real_.set_row_value(row, value); });
  }
  RowValue row_value(int row) override { return real_.row_value(row); }
  void set_result(const std::string& text) override { real_.set_result(text); }
  void append_result(const std::string& text) override { real_.append_result(text); }

  double list_view_ms = 0;

 private:
  template <typename F>
  void timed_void(F call) {
    const double start = now_ms();
    call();
    list_view_ms += now_ms() - start;
  }
  Win32ListWindow real_;
};

int g_paints = 0;
WNDPROC g_list_proc = nullptr;

LRESULT CALLBACK counting_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) ++g_paints;
  return CallWindowProcA(g_list_proc, window, message, wparam, lparam);
}

struct Window {
  HWND frame = nullptr;
  HWND panel = nullptr;
  HWND list = nullptr;
  HWND result = nullptr;
};

Window make_window() {
  Window w;
  w.frame = CreateWindowExA(0, "Static", "Pravex list bench", WS_POPUP | WS_VISIBLE, 0, 0, 480, 200, nullptr,
                            nullptr, nullptr, nullptr);
  w.panel = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 470, 130, w.frame,
                            nullptr, nullptr, nullptr);
  w.list =
      CreateWindowExA(0, WC_LISTVIEWA, "",
                      WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_OWNERDATA,
                      8, 16, 450, 104, w.panel, nullptr, nullptr, nullptr);
  w.result = CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 150, 100, 20, w.frame, nullptr, nullptr, nullptr);
  SendMessageA(w.list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const char* titles[] = {"文件名称", "文件路径", "文件权限"};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(titles[i]);
    column.cx = 120;
    column.iSubItem = i;
    SendMessageA(w.list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
  g_list_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counting_proc)));
  return w;
}

void pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// list view: the time inside the list view's messages (rows, cells, widths, the one repaint);
// own: the rest, the tool's own work (parsing the lines, the decisions).
struct Figures {
  double total_ms = 0;
  double system_ms = 0;
  double list_view_ms = 0;
  int rows = 0;
  int paints_during_fill = 0;
};

// The best of a few fills, each measured up to the end of its one repaint.
Figures measure(const Window& window, int mode) {
  Figures best;
  for (int run = 0; run < kRepeats; ++run) {
    TimedListWindow view({window.list, window.result});
    TimedSystem system;
    pump();
    g_paints = 0;
    const double start = now_ms();
    fill_list(view, system, mode);
    const int paints = g_paints;
    const double painted = now_ms();
    UpdateWindow(window.list);
    const double total = now_ms() - start;
    view.list_view_ms += now_ms() - painted;
    if (run == 0 || total < best.total_ms) {
      best = {total, system.system_ms, view.list_view_ms,
              static_cast<int>(SendMessageA(window.list, LVM_GETITEMCOUNT, 0, 0)), paints};
    }
  }
  return best;
}

}  // namespace
}  // namespace pravex

int main() {
  using namespace pravex;
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  const std::string model = model_program();

  const Window window = make_window();
  const char* names[] = {"", "user-entry list", "DEP list", "blocked list"};
  double totals[4][2] = {};
  std::printf("%-16s %6s %9s %8s %11s %8s %11s %8s %9s %6s\n", "list", "rows", "total ms", "rows/s",
              "system ms", "share", "list view", "own ms", "own share", "paints");
  const int sizes[] = {1000, 10000};
  for (int s = 0; s < 2; ++s) {
    const Data data = make_data(sizes[s], model);
    for (int mode = 1; mode <= 3; ++mode) {
      const Figures f = measure(window, mode);
      totals[mode][s] = f.total_ms;
      const double own = f.total_ms - f.system_ms - f.list_view_ms;
      std::printf("%-16s %6d %9.1f %8.0f %11.1f %7.0f%% %11.1f %8.1f %8.0f%% %6d\n", names[mode], f.rows,
                  f.total_ms, 1000.0 * f.rows / f.total_ms, f.system_ms, 100.0 * f.system_ms / f.total_ms,
                  f.list_view_ms, own, 100.0 * own / f.total_ms, f.paints_during_fill);
    }
    remove_data(data);
  }
  std::printf("\ngrowth from 1,000 to 10,000 rows (goal: at most 11x)\n");
  for (int mode = 1; mode <= 3; ++mode) {
    std::printf("%-16s %.1fx\n", names[mode], totals[mode][1] / totals[mode][0]);
  }
  DestroyWindow(window.frame);
  return 0;
}
