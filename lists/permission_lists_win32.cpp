/*
 * Binds the permission lists' window and system interfaces to a real list view, the result box and
 * the registry, file and version-resource helpers. The list view is virtual: rows are held outside
 * it by view handle, and begin_fill/end_fill bracket each fill so the view learns the row count
 * once and repaints once. Beside each row, the exact wide value name is kept in a per-view vector
 * so removal can find the value even when shown names clash. The free fill_list and
 * show_dep_list_note build fresh adapters per call; the state that persists lives in the per-view
 * stores.
 */
#include "lists/permission_lists_win32.h"

#include <commctrl.h>

#include "base/win32_window_text.h"
#include "lists/list_rows_win32.h"
#include "lists/permission_lists.h"
#include "lists/registry_values_win32.h"
#include "lists/row_colours_win32.h"
#include "registry/registry_views_win32.h"
#include "sysinfo/desktop_user_win32.h"
#include "sysinfo/pe_header_win32.h"
#include "tasks/version_record_win32.h"

namespace pravex {

namespace {

// The exact value names of the rows of each list view, beside the rows the view shows.
std::vector<std::pair<HWND, std::vector<RowValue>>> g_row_names;

// Linear search by handle; a view seen for the first time gets an empty entry, and entries are
// never dropped.
std::vector<RowValue>& row_names(HWND view) {
  for (auto& entry : g_row_names) {
    if (entry.first == view) return entry.second;
  }
  return g_row_names.emplace_back(view, std::vector<RowValue>()).second;
}

const wchar_t* wide_chars(const std::u16string& text) {
  // Valid because wchar_t on Windows and char16_t are both 16-bit UTF-16 units.
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

}  // namespace

// Painting is held while the rows go in; end_fill repaints the whole view once.
void Win32ListWindow::begin_fill() {
  SendMessageA(view(), WM_SETREDRAW, FALSE, 0);
  // Rows and their stored names are cleared together, so a stale name can never line up with a new
  // row; colours are cleared separately by clear_row_colours.
  SendMessageA(view(), LVM_DELETEALLITEMS, 0, 0);
  held_rows(view()).clear();
  row_names(view()).clear();
}

void Win32ListWindow::end_fill() {
  // The view holds no rows of its own: it learns their number and asks for the texts it draws.
  SendMessageA(view(), LVM_SETITEMCOUNT, held_rows(view()).size(), 0);
  SendMessageA(view(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(view(), nullptr, TRUE);
}

void Win32ListWindow::set_column_widths(const ColumnWidths& widths) {
  // Order matches the column indexes 0 to 2: name, path, permission.
  const int columns[] = {widths.name, widths.path, widths.permission};
  for (int i = 0; i < 3; ++i) SendMessageA(view(), LVM_SETCOLUMNWIDTH, i, MAKELPARAM(columns[i], 0));
}

void Win32ListWindow::reserve_rows(std::size_t count) { held_rows(view()).reserve(count); }

int Win32ListWindow::append_row(const std::string& first_cell) {
  auto& rows = held_rows(view());
  // The row starts with empty path and permission cells, and its index is returned for later
  // set_cell calls.
  rows.push_back({first_cell, "", ""});
  return static_cast<int>(rows.size()) - 1;
}

void Win32ListWindow::set_cell(int row, int column, const std::string& text) {
  auto& rows = held_rows(view());
  // Out-of-range rows or columns are ignored silently.
  if (row >= 0 && static_cast<std::size_t>(row) < rows.size() && column >= 0 && column < 3)
    rows[row][column] = text;
}

std::string Win32ListWindow::cell(int row, int column) { return held_cell(view(), row, column); }

int Win32ListWindow::selected_row() {
  // Starting from -1 searches from the top; the result is -1 when nothing is selected.
  return static_cast<int>(SendMessageA(view(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void Win32ListWindow::clear_row_colours() { pravex::clear_row_colours(view()); }

void Win32ListWindow::set_row_colours(int row, unsigned long text_colour, unsigned long background_colour) {
  // No repaint per row: end_fill repaints the whole view once.
  store_row_colours(GetParent(view()), view(), row, text_colour, background_colour);
}

void Win32ListWindow::set_row_value(int row, const RowValue& value) {
  if (row < 0) return;
  auto& names = row_names(view());
  // Rows skipped before this one are filled with empty RowValues.
  if (names.size() <= static_cast<std::size_t>(row)) names.resize(static_cast<std::size_t>(row) + 1);
  names[static_cast<std::size_t>(row)] = value;
}

RowValue Win32ListWindow::row_value(int row) {
  const auto& names = row_names(view());
  // An out-of-range or negative row yields a default RowValue.
  return row >= 0 && static_cast<std::size_t>(row) < names.size() ? names[static_cast<std::size_t>(row)]
                                                                  : RowValue();
}

void Win32ListWindow::set_result(const std::string& text) { set_window_text(controls_.result_box, text); }

void Win32ListWindow::append_result(const std::string& text) {
  append_window_text(controls_.result_box, text);
}

ValueListing Win32ListSystem::read_values(int root, const std::string& key_path) {
  return read_registry_listing(root, key_path);
}

bool Win32ListSystem::file_exists(const std::u16string& path) { return pravex::file_exists(path); }

std::string Win32ListSystem::file_description(const std::u16string& path) {
  return version_string(std::wstring(wide_chars(path)), "FileDescription");
}

std::optional<std::string> Win32ListSystem::read_value_text(int root, const std::string& key_path,
                                                            const std::u16string& name) {
  return pravex::read_value_text(root, key_path, name);
}

bool Win32ListSystem::write_value_text(int root, const std::string& key_path, const std::u16string& name,
                                       const std::string& text) {
  return pravex::write_value_text(root, key_path, name, text);
}

bool Win32ListSystem::delete_value(int root, const std::string& key_path, const std::u16string& name) {
  return pravex::delete_value(root, key_path, name);
}

DepPolicy Win32ListSystem::dep_policy() { return dep_policy_of(system_dep_policy()); }

UserHive Win32ListSystem::user_hive() { return desktop_user().hive; }

ImageKind Win32ListSystem::image_kind(const std::u16string& path) {
  return pravex::image_kind(read_pe_image_file(std::wstring(wide_chars(path))));
}


void fill_list(const ListControls& controls, int mode) {
  Win32ListWindow window(controls);
  Win32ListSystem system;
  fill_list(window, system, mode);
}

void show_dep_list_note(const ListControls& controls) {
  Win32ListWindow window(controls);
  Win32ListSystem system;
  show_dep_list_note(window, system);
}

bool file_exists(const std::string& path) { return file_exists(wide_text(path)); }

bool file_exists(const std::u16string& path) {
  // Unlike a file search, the attribute query takes no wildcards.
  if (path.empty() || path.find_first_of(u"*?") != std::u16string::npos) return false;
  // Anything with attributes, whether a file or a directory, counts as present.
  return GetFileAttributesW(wide_chars(path)) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace pravex
