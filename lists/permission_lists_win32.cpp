#include "lists/permission_lists_win32.h"

#include <commctrl.h>

#include <climits>
#include <vector>

#include "base/win32_window_text.h"
#include "firewall/firewall_win32.h"
#include "lists/permission_lists.h"
#include "lists/registry_values_win32.h"
#include "lists/row_colours_win32.h"
#include "tasks/layer_reader_win32.h"
#include "tasks/registry_views_win32.h"

namespace pravex {

// Painting is held while the rows go in; end_fill repaints the whole view once.
void Win32ListWindow::begin_fill() {
  SendMessageA(view(), WM_SETREDRAW, FALSE, 0);
  SendMessageA(view(), LVM_DELETEALLITEMS, 0, 0);
}

void Win32ListWindow::end_fill() {
  SendMessageA(view(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(view(), nullptr, TRUE);
}

void Win32ListWindow::set_column_widths(const ColumnWidths& widths) {
  const int columns[] = {widths.name, widths.path, widths.permission};
  for (int i = 0; i < 3; ++i) SendMessageA(view(), LVM_SETCOLUMNWIDTH, i, MAKELPARAM(columns[i], 0));
}

void Win32ListWindow::reserve_rows(std::size_t count) {
  SendMessageA(view(), LVM_SETITEMCOUNT, count, LVSICF_NOINVALIDATEALL);
}

int Win32ListWindow::append_row(const std::string& first_cell) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = INT_MAX;  // at the end
  item.pszText = const_cast<char*>(first_cell.c_str());
  return static_cast<int>(SendMessageA(view(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void Win32ListWindow::set_cell(int row, int column, const std::string& text) {
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text.c_str());
  SendMessageA(view(), LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

std::string Win32ListWindow::cell(int row, int column) {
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

int Win32ListWindow::selected_row() {
  return static_cast<int>(SendMessageA(view(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void Win32ListWindow::clear_row_colours() { pravex::clear_row_colours(view()); }

void Win32ListWindow::set_row_colours(int row, unsigned long text_colour, unsigned long background_colour) {
  // No repaint per row: end_fill repaints the whole view once.
  store_row_colours(GetParent(view()), view(), row, text_colour, background_colour);
}

void Win32ListWindow::set_result(const std::string& text) { set_window_text(controls_.result_box, text); }

std::string Win32ListSystem::enumerate_registry_values(int root, const std::string& key_path) {
  return pravex::enumerate_registry_values(root, key_path);
}

bool Win32ListSystem::file_exists(const std::string& path) { return pravex::file_exists(path); }

std::string Win32ListSystem::file_description(const std::string& path) {
  return pravex::file_description(path);
}

std::string Win32ListSystem::describe_layers(const std::string& path) {
  return pravex::describe_layers(path);
}

bool Win32ListSystem::delete_registry_value(int root, const std::string& key_path, const std::string& name) {
  return pravex::delete_registry_value(root, key_path, name);
}

bool Win32ListSystem::delete_block_rule(const std::string& rule_name) {
  return pravex::delete_block_rule(rule_name);
}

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
