// Fakes of the list view, the result box and the system, for the native tests of the lists and of
// unblocking from the blocked list.
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lists/permission_lists.h"

namespace pravex::testing_support {

// Key paths tests file values under; keys entries are named by root number, a space, then the
// path.
inline const std::string kLayersKey =
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
inline const std::string kRecordsKey = "SOFTWARE\\Qvmt\\";

using Row = std::array<std::string, 3>;

// Equality lets tests compare whole colour maps.
struct Colours {
  unsigned long text;
  unsigned long background;
  bool operator==(const Colours& other) const { return text == other.text && background == other.background; }
};

// Keeps every cell, value and colour in plain fields, and logs fill calls in events so tests can
// check their order, e.g. begin, clear colours, reserve 2, row, row, end.
class FakeListWindow : public ListWindow {
 public:
  // Colours are kept across fills; only clear_row_colours drops them, so a test can see whether a
  // list clears another list's colours.
  void begin_fill() override {
    rows.clear();
    names.clear();
    all_users.clear();
    events.push_back("begin");
  }
  void end_fill() override { events.push_back("end"); }
  void set_column_widths(const ColumnWidths& w) override { widths = {w.name, w.path, w.permission}; }
  void reserve_rows(std::size_t count) override { events.push_back("reserve " + std::to_string(count)); }
  // Answers the new row's index, 0 for the first row.
  int append_row(const std::string& first_cell) override {
    rows.push_back({first_cell, "", ""});
    events.push_back("row");
    return static_cast<int>(rows.size()) - 1;
  }
  // at() throws on a row never appended, so such a write fails the test.
  void set_cell(int row, int column, const std::string& text) override { rows.at(row).at(column) = text; }
  std::string cell(int row, int column) override { return rows.at(row).at(column); }
  int selected_row() override { return selected; }
  void clear_row_colours() override {
    colours.clear();
    events.push_back("clear colours");
  }
  void set_row_colours(int row, unsigned long text, unsigned long background) override {
    colours[row] = {text, background};
  }
  void set_row_value(int row, const RowValue& value) override {
    names[row] = value.name;
    all_users[row] = value.all_users;
  }
  // A row given no value answers an empty name, which remove_selected_permission treats as nothing
  // to remove.
  RowValue row_value(int row) override {
    return names.count(row) ? RowValue{names[row], all_users[row]} : RowValue{};
  }
  void set_result(const std::string& text) override { result = text; }
  void append_result(const std::string& text) override { result += text; }

  std::vector<Row> rows;
  std::map<int, std::u16string> names;
  std::map<int, bool> all_users;
  // -1 in every column until set_column_widths is called.
  std::array<int, 3> widths{-1, -1, -1};
  std::map<int, Colours> colours;
  std::vector<std::string> events;
  int selected = -1;
  // Starts non-empty so tests can tell set_result, which replaces it, from append_result, which
  // adds to it.
  std::string result = "before";
};

// Exact names of the fakes: every byte one UTF-16 unit, so a test can also make names that the
// code page shows alike.
inline std::u16string wide(const std::string& name) { return std::u16string(name.begin(), name.end()); }
// Keeps the low byte of each unit: the inverse of wide for names made by wide.
inline std::string narrow(const std::u16string& name) { return std::string(name.begin(), name.end()); }

// Fields go in the order type, name, data, exact name, the exact name made by wide.
inline RegistryValue value(const std::string& name, const std::string& data, unsigned long type = 1) {
  return {type, name, data, wide(name)};
}

class FakeListSystem : public ListSystem {
 public:
  // Every read is logged, even of keys that hold nothing.
  ValueListing read_values(int root, const std::string& key_path) override {
    enumerated.push_back(std::to_string(root) + " " + key_path);
    const auto found = keys.find(std::to_string(root) + " " + key_path);
    // An unknown key answers an empty listing, which counts as complete.
    if (found == keys.end()) return {};
    // The one complete flag applies to every key that exists.
    return {found->second, complete};
  }
  bool file_exists(const std::u16string& path) override { return existing.count(narrow(path)) != 0; }
  std::string file_description(const std::u16string& path) override { return "描述 of " + narrow(path); }
  std::optional<std::string> read_value_text(int root, const std::string& key_path,
                                             const std::u16string& name) override {
    RegistryValue* found = find(root, key_path, name);
    if (!found) return std::nullopt;
    // Cut at the first zero byte, as the lists' own data_text does.
    return found->data.substr(0, found->data.find('\0'));
  }
  bool write_value_text(int root, const std::string& key_path, const std::u16string& name,
                        const std::string& text) override {
    // Logged before it can fail, as key path and name run together, then "=" and the text.
    written.push_back(std::to_string(root) + " " + key_path + narrow(name) + "=" + text);
    RegistryValue* found = find(root, key_path, name);
    // delete_succeeds also makes writes fail, so one switch fails every change.
    if (!delete_succeeds || !found) return false;
    found->data = text;
    return true;
  }
  bool delete_value(int root, const std::string& key_path, const std::u16string& name) override {
    // Logged before it can fail, like writes.
    deleted.push_back(std::to_string(root) + " " + key_path + narrow(name));
    if (!delete_succeeds || !find(root, key_path, name)) return false;
    auto& values = keys[std::to_string(root) + " " + key_path];
    // Erases every value whose exact name matches.
    values.erase(std::remove_if(values.begin(), values.end(),
                                [&](const RegistryValue& v) { return v.wide_name == name; }),
                 values.end());
    return true;
  }
  DepPolicy dep_policy() override { return policy; }
  UserHive user_hive() override { return hive; }
  ImageKind image_kind(const std::u16string& path) override {
    // A path counts as 64-bit only when listed in sixty_four.
    return sixty_four.count(narrow(path)) ? ImageKind::Image64 : ImageKind::Image32;
  }

  // Keyed as root number, a space, then the key path.
  std::map<std::string, std::vector<RegistryValue>> keys;  // "root key" -> values
  std::set<std::string> existing;
  std::set<std::string> sixty_four;
  std::vector<std::string> enumerated;
  std::vector<std::string> deleted;
  std::vector<std::string> written;
  bool delete_succeeds = true;
  bool complete = true;
  DepPolicy policy = DepPolicy::OptOut;
  UserHive hive;

 private:
  // Compares exact UTF-16 names, so names that narrow alike stay apart.
  RegistryValue* find(int root, const std::string& key_path, const std::u16string& name) {
    auto found = keys.find(std::to_string(root) + " " + key_path);
    if (found == keys.end()) return nullptr;
    for (RegistryValue& v : found->second) {
      if (v.wide_name == name) return &v;
    }
    return nullptr;
  }
};

}  // namespace pravex::testing_support
