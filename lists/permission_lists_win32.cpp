#include "lists/permission_lists_win32.h"

#include <commctrl.h>

#include <vector>

#include "base/win32_window_text.h"
#include "firewall/firewall_win32.h"
#include "lists/permission_lists.h"
#include "lists/registry_values_win32.h"
#include "lists/row_colours_win32.h"
#include "tasks/layer_reader_win32.h"
#include "tasks/registry_views_win32.h"

namespace pravex {

namespace {

class Win32ListWindow : public ListWindow {
 public:
  explicit Win32ListWindow(const ListControls& controls) : controls_(controls) {}

  void begin_fill() override {
    SendMessageA(view(), WM_SETREDRAW, FALSE, 0);
    SendMessageA(view(), LVM_DELETEALLITEMS, 0, 0);
  }
  void end_fill() override {
    SendMessageA(view(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(view(), nullptr, TRUE);
  }
  void set_column_widths(const ColumnWidths& widths) override {
    const int columns[] = {widths.name, widths.path, widths.permission};
    for (int i = 0; i < 3; ++i) SendMessageA(view(), LVM_SETCOLUMNWIDTH, i, MAKELPARAM(columns[i], 0));
  }
  int append_row() override {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(SendMessageA(view(), LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<char*>("");
    return static_cast<int>(SendMessageA(view(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  }
  void set_cell(int row, int column, const std::string& text) override {
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(view(), LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  }
  std::string cell(int row, int column) override {
    // The view answers with the length it copied; a full buffer may mean a longer text.
    for (std::size_t size = 512;; size *= 2) {
      std::vector<char> buffer(size);
      LVITEMA item{};
      item.iSubItem = column;
      item.pszText = buffer.data();
      item.cchTextMax = static_cast<int>(size);
      const auto length = static_cast<std::size_t>(
          SendMessageA(view(), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item)));
      if (length + 1 < size || size >= (1u << 20)) return std::string(buffer.data(), length);
    }
  }
  int selected_row() override {
    return static_cast<int>(SendMessageA(view(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  void clear_row_colours() override { pravex::clear_row_colours(view()); }
  void set_row_colours(int row, unsigned long text_colour, unsigned long background_colour) override {
    // The fill repaints the whole view at its end; a repaint per row would flood the queue.
    store_row_colours(GetParent(view()), view(), row, text_colour, background_colour);
  }
  void set_result(const std::string& text) override { set_window_text(controls_.result_box, text); }

 private:
  HWND view() const { return controls_.list_view; }
  const ListControls& controls_;
};

class Win32ListSystem : public ListSystem {
 public:
  std::string enumerate_registry_values(int root, const std::string& key_path) override {
    return pravex::enumerate_registry_values(root, key_path);
  }
  bool file_exists(const std::string& path) override { return pravex::file_exists(path); }
  std::string file_description(const std::string& path) override { return pravex::file_description(path); }
  std::string describe_layers(const std::string& path) override { return pravex::describe_layers(path); }
  bool delete_registry_value(int root, const std::string& key_path, const std::string& name) override {
    return pravex::delete_registry_value(root, key_path, name);
  }
  bool delete_block_rule(const std::string& rule_name) override {
    return pravex::delete_block_rule(rule_name);
  }
};

}  // namespace

void fill_list(const ListControls& controls, int mode) {
  Win32ListWindow window(controls);
  Win32ListSystem system;
  fill_list(window, system, mode);
}

void remove_selected_permission(const ListControls& controls, int mode) {
  Win32ListWindow window(controls);
  Win32ListSystem system;
  remove_selected_permission(window, system, mode);
}

bool file_exists(const std::string& path) {
  // Unlike a file search, the attribute query takes no wildcards.
  if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace pravex
