#include "lists/permission_lists.h"

#include "base/gbk_text.h"
#include "lists/stored_key_texts.h"
#include "lists/stored_text.h"
#include "lists/value_lines.h"

namespace pravex {

namespace {

void start_fill(ListWindow& window, int mode) {
  window.begin_fill();
  window.set_column_widths(column_widths(mode));
}

// Rows of the two layer lists: the program's description, or its file name when the file is gone.
void fill_program_list(ListWindow& window, ListSystem& system, int mode, int root) {
  start_fill(window, mode);
  const auto lines = read_list_lines(system, root, list_key_path());
  window.clear_row_colours();
  window.reserve_rows(lines.size());
  for (const auto& fields : lines) {
    // A piece of a line break in some value's data names no program: its row stays empty.
    if (fields.size() < 2) {
      window.append_row("");
      continue;
    }
    const std::string path = fields[1];
    const bool exists = system.file_exists(path);
    const int row =
        window.append_row(exists ? system.file_description(path) : path.substr(file_name_start(path)));
    if (!exists) window.set_row_colours(row, kMissingFileTextColour, kMissingFileBackgroundColour);
    window.set_cell(row, 1, path);
    window.set_cell(row, 2, mode == kUserEntryList ? system.describe_layers(path) : kDepPermissionText);
  }
  window.end_fill();
}

}  // namespace

std::vector<std::vector<std::string>> read_list_lines(ListSystem& system, int root,
                                                      const std::string& key_path) {
  // An empty key path would name the root itself.
  if (key_path.empty()) return {};
  return parse_value_lines(system.enumerate_registry_values(root, key_path));
}

ColumnWidths column_widths(int mode) {
  switch (mode) {
    case kUserEntryList: return {180, 0, 250};
    case kDepList: return {320, 0, 110};
    default: return {160, 270, 0};
  }
}

std::string list_key_path() { return decipher_stored_text(kStoredListKeyText, kStoredTextKey, true); }

std::string record_key_path() { return decipher_stored_text(kStoredRecordKeyText, kStoredTextKey, true); }

void fill_user_entry_list(ListWindow& window, ListSystem& system) {
  fill_program_list(window, system, kUserEntryList, kRootCurrentUser);
}

void fill_dep_list(ListWindow& window, ListSystem& system) {
  fill_program_list(window, system, kDepList, kRootLocalMachine);
}

void fill_blocked_list(ListWindow& window, ListSystem& system) {
  start_fill(window, kBlockedList);
  const auto lines = read_list_lines(system, kRootLocalMachine, record_key_path());
  // Colours belong to row indexes: the other lists' grey rows must not carry over to this one.
  window.clear_row_colours();
  window.reserve_rows(lines.size());
  for (const auto& fields : lines) {
    const int row = window.append_row(field_of(fields, 2));
    window.set_cell(row, 1, field_of(fields, 3));
  }
  window.end_fill();
}

void fill_list(ListWindow& window, ListSystem& system, int mode) {
  switch (mode) {
    case kUserEntryList: fill_user_entry_list(window, system); break;
    case kDepList: fill_dep_list(window, system); break;
    case kBlockedList: fill_blocked_list(window, system); break;
    default: break;
  }
}

void remove_selected_permission(ListWindow& window, ListSystem& system, int mode,
                                const RemoveBlocked& remove_blocked) {
  if (mode != kUserEntryList && mode != kDepList && mode != kBlockedList) return;
  const int row = window.selected_row();
  if (row < 0) return;
  if (mode == kBlockedList) {
    remove_blocked(window.cell(row, 0));
    return;
  }
  const std::string key_path = list_key_path();
  if (key_path.empty()) return;
  const int root = mode == kUserEntryList ? kRootCurrentUser : kRootLocalMachine;
  if (!system.delete_registry_value(root, key_path, window.cell(row, 1))) return;
  window.set_result(mode == kUserEntryList ? kUserEntryRemovedText : kDepEntryRemovedText);
  fill_list(window, system, mode);
}

}  // namespace pravex
