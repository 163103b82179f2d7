#include "lists/permission_lists_win32.h"

#include <commctrl.h>

#include "base/win32_window_text.h"
#include "firewall/firewall_win32.h"
#include "lists/list_rows_win32.h"
#include "lists/permission_lists.h"
#include "lists/registry_values_win32.h"
#include "lists/row_colours_win32.h"
#include "registry/registry_views_win32.h"
#include "tasks/layer_reader_win32.h"

namespace pravex {

// Painting is held while the rows go in; end_fill repaints the whole view once.
void Win32ListWindow::begin_fill() {
  SendMessageA(view(), WM_SETREDRAW, FALSE, 0);
  SendMessageA(view(), LVM_DELETEALLITEMS, 0, 0);
  held_rows(view()).clear();
}

void Win32ListWindow::end_fill() {
  // The view holds no rows of its own: it learns their number and asks for the texts it draws.
  SendMessageA(view(), LVM_SETITEMCOUNT, held_rows(view()).size(), 0);
  SendMessageA(view(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(view(), nullptr, TRUE);
}

void Win32ListWindow::set_column_widths(const ColumnWidths& widths) {
  const int columns[] = {widths.name, widths.path, widths.permission};
  for (int i = 0; i < 3; ++i) SendMessageA(view(), LVM_SETCOLUMNWIDTH, i, MAKELPARAM(columns[i], 0));
}

void Win32ListWindow::reserve_rows(std::size_t count) { held_rows(view()).reserve(count); }

int Win32ListWindow::append_row(const std::string& first_cell) {
  auto& rows = held_rows(view());
  rows.push_back({first_cell, "", ""});
  return static_cast<int>(rows.size()) - 1;
}

void Win32ListWindow::set_cell(int row, int column, const std::string& text) {
  auto& rows = held_rows(view());
  if (row >= 0 && static_cast<std::size_t>(row) < rows.size() && column >= 0 && column < 3)
    rows[row][column] = text;
}

std::string Win32ListWindow::cell(int row, int column) { return held_cell(view(), row, column); }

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

std::optional<bool> Win32ListSystem::block_rule_exists(const std::string& rule_name) {
  return pravex::block_rule_exists(rule_name);
}

void fill_list(const ListControls& controls, int mode) {
  Win32ListWindow window(controls);
  Win32ListSystem system;
  fill_list(window, system, mode);
}

bool file_exists(const std::string& path) {
  // Unlike a file search, the attribute query takes no wildcards.
  if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace pravex
