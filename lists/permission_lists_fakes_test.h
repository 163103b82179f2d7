// Fakes of the list view, the result box and the system, for the native tests of the lists and of
// unblocking from the blocked list.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lists/permission_lists.h"

namespace pravex::testing_support {

inline const std::string kLayersKey =
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
inline const std::string kRecordsKey = "SOFTWARE\\Qvmt\\";

using Row = std::array<std::string, 3>;

struct Colours {
  unsigned long text;
  unsigned long background;
  bool operator==(const Colours& other) const { return text == other.text && background == other.background; }
};

class FakeListWindow : public ListWindow {
 public:
  void begin_fill() override {
    rows.clear();
    events.push_back("begin");
  }
  void end_fill() override { events.push_back("end"); }
  void set_column_widths(const ColumnWidths& w) override { widths = {w.name, w.path, w.permission}; }
  void reserve_rows(std::size_t count) override { events.push_back("reserve " + std::to_string(count)); }
  int append_row(const std::string& first_cell) override {
    rows.push_back({first_cell, "", ""});
    events.push_back("row");
    return static_cast<int>(rows.size()) - 1;
  }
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
  void set_result(const std::string& text) override { result = text; }

  std::vector<Row> rows;
  std::array<int, 3> widths{-1, -1, -1};
  std::map<int, Colours> colours;
  std::vector<std::string> events;
  int selected = -1;
  std::string result = "before";
};

class FakeListSystem : public ListSystem {
 public:
  std::string enumerate_registry_values(int root, const std::string& key_path) override {
    enumerated.push_back(std::to_string(root) + " " + key_path);
    const auto found = keys.find(std::to_string(root) + " " + key_path);
    return found == keys.end() ? "" : found->second;
  }
  bool file_exists(const std::string& path) override { return existing.count(path) != 0; }
  std::string file_description(const std::string& path) override { return "描述 of " + path; }
  std::string describe_layers(const std::string& path) override { return "layers of " + path; }
  bool delete_registry_value(int root, const std::string& key_path, const std::string& name) override {
    deleted.push_back(std::to_string(root) + " " + key_path + name);
    const auto found = keys.find(std::to_string(root) + " " + key_path);
    if (!delete_succeeds || found == keys.end()) return false;
    found->second.clear();  // good enough: the tests delete from one-value keys
    return true;
  }
  bool delete_block_rule(const std::string& rule_name) override {
    rule_deletions.push_back(rule_name);
    return rule_deletion_succeeds;
  }
  std::optional<bool> block_rule_exists(const std::string& rule_name) override {
    rule_queries.push_back(rule_name);
    return rule_exists;
  }

  std::map<std::string, std::string> keys;  // "root key" -> value lines
  std::set<std::string> existing;
  std::vector<std::string> enumerated;
  std::vector<std::string> deleted;
  std::vector<std::string> rule_deletions;
  std::vector<std::string> rule_queries;
  std::optional<bool> rule_exists = true;
  bool delete_succeeds = true;
  bool rule_deletion_succeeds = true;
};

}  // namespace pravex::testing_support
