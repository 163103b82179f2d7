// The permission lists bound to a real list view and result box, and to the registry, the file
// system and the firewall.
#pragma once

#include <windows.h>

#include <string>

#include "lists/permission_lists.h"

namespace pravex {

struct ListControls {
  HWND list_view = nullptr;   // report view with the columns "文件名称", "文件路径", "文件权限"
  HWND result_box = nullptr;  // the main window's result box
};

// The lists' view of a real list view and result box.
class Win32ListWindow : public ListWindow {
 public:
  explicit Win32ListWindow(const ListControls& controls) : controls_(controls) {}
  void begin_fill() override;
  void end_fill() override;
  void set_column_widths(const ColumnWidths& widths) override;
  void reserve_rows(std::size_t count) override;
  int append_row(const std::string& first_cell) override;
  void set_cell(int row, int column, const std::string& text) override;
  std::string cell(int row, int column) override;
  int selected_row() override;
  void clear_row_colours() override;
  void set_row_colours(int row, unsigned long text_colour, unsigned long background_colour) override;
  void set_row_value(int row, const RowValue& value) override;
  RowValue row_value(int row) override;
  void set_result(const std::string& text) override;
  void append_result(const std::string& text) override;

 private:
  HWND view() const { return controls_.list_view; }
  ListControls controls_;
};

// The registry, the file system, the version resources and the firewall.
class Win32ListSystem : public ListSystem {
 public:
  ValueListing read_values(int root, const std::string& key_path) override;
  bool file_exists(const std::u16string& path) override;
  std::string file_description(const std::u16string& path) override;
  std::optional<std::string> read_value_text(int root, const std::string& key_path,
                                             const std::u16string& name) override;
  bool write_value_text(int root, const std::string& key_path, const std::u16string& name,
                        const std::string& text) override;
  bool delete_value(int root, const std::string& key_path, const std::u16string& name) override;
  DepPolicy dep_policy() override;
  ImageKind image_kind(const std::u16string& path) override;
  UserHive user_hive() override;
};

void fill_list(const ListControls& controls, int mode);
void show_dep_list_note(const ListControls& controls);

// Whether something exists at exactly this path; "*" and "?" are not wildcards here.
bool file_exists(const std::string& path);
bool file_exists(const std::u16string& path);

}  // namespace pravex
