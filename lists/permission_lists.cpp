#include "lists/permission_lists.h"

#include <algorithm>

#include "base/gbk_text.h"
#include "lists/stored_key_texts.h"
#include "lists/stored_text.h"
#include "tasks/layer_description.h"
#include "tasks/layer_string.h"

namespace pravex {

namespace {

void start_fill(ListWindow& window, int mode) {
  window.begin_fill();
  window.set_column_widths(column_widths(mode));
}

// The text of a value's data as the lists read it: up to its first zero byte.
std::string data_text(const RegistryValue& value) { return value.data.substr(0, value.data.find('\0')); }

bool holds_dep_token(const RegistryValue& value) {
  const auto tokens = layer_tokens(data_text(value));
  return std::any_of(tokens.begin(), tokens.end(), [](const std::string& t) { return is_own_dep_token(t); });
}

// The tool's user tokens in a value, as a layer string; empty when it holds none.
std::string user_tokens_of(const RegistryValue& value) {
  std::string kept;
  for (const std::string& token : layer_tokens(data_text(value)))
    if (is_own_user_token(token)) kept.append(kept.empty() ? "" : " ").append(token);
  return kept;
}

std::string permission_text(ListSystem& system, int mode, const RegistryValue& value) {
  if (mode == kUserEntryList) return describe_layer_tokens(data_text(value));
  return system.image_kind(value.wide_name) == ImageKind::Image64 ? kDepPermission64BitText
                                                                  : kDepPermissionText;
}

// A machine-wide row shows only the user tokens, which are all its removal takes away.
std::string all_users_permission_text(const RegistryValue& value) {
  return describe_layer_tokens(user_tokens_of(value)) + kAllUsersMarkerText;
}

// One row per value: the value's exact name kept beside it, so that its removal finds this value
// and no other.
void add_program_row(ListWindow& window, ListSystem& system, const RegistryValue& value,
                     const std::string& permission, bool all_users) {
  const std::string& path = value.name;
  const bool exists = system.file_exists(value.wide_name);
  const int row = window.append_row(exists ? system.file_description(value.wide_name)
                                           : path.substr(file_name_start(path)));
  if (!exists) window.set_row_colours(row, kMissingFileTextColour, kMissingFileBackgroundColour);
  window.set_cell(row, 1, path);
  window.set_cell(row, 2, permission);
  window.set_row_value(row, {value.wide_name, all_users});
}

void report_if_incomplete(ListWindow& window, const ValueListing& listing) {
  if (!listing.complete) window.append_result(kIncompleteListText);
}

// The values a list shows: only named ones (the unnamed value names no program and no record), in
// the DEP list only those holding the DEP token.
std::vector<RegistryValue> shown_values(ValueListing& listing, int mode) {
  std::vector<RegistryValue> shown;
  for (RegistryValue& value : listing.values) {
    if (value.wide_name.empty() || (mode == kDepList && !holds_dep_token(value))) continue;
    shown.push_back(std::move(value));
  }
  return shown;
}

// The machine-wide values that hold user tokens for every user.
std::vector<RegistryValue> all_users_values(ValueListing& listing) {
  std::vector<RegistryValue> shown;
  for (RegistryValue& value : listing.values)
    if (!value.wide_name.empty() && !user_tokens_of(value).empty()) shown.push_back(std::move(value));
  return shown;
}

// Rows of the two layer lists: the program's description, or its file name when the file is gone.
// The user-entry list shows the per-user entries, then the machine-wide ones that hold user tokens.
void fill_program_list(ListWindow& window, ListSystem& system, int mode, const UserEntryKey& key) {
  start_fill(window, mode);
  ValueListing listing = read_list_values(system, key.root, key.key);
  const std::vector<RegistryValue> values = shown_values(listing, mode);
  ValueListing machine;
  if (mode == kUserEntryList) machine = read_list_values(system, kRootLocalMachine, list_key_path());
  const std::vector<RegistryValue> machine_values = all_users_values(machine);
  window.clear_row_colours();
  window.reserve_rows(values.size() + machine_values.size());
  for (const RegistryValue& value : values)
    add_program_row(window, system, value, permission_text(system, mode, value), false);
  for (const RegistryValue& value : machine_values)
    add_program_row(window, system, value, all_users_permission_text(value), true);
  window.end_fill();
  listing.complete = listing.complete && machine.complete;
  report_if_incomplete(window, listing);
}

// A machine-wide entry with some of the tool's tokens taken out by `merge`: the value goes only when
// nothing else is left in it.
template <typename Merge>
bool remove_machine_tokens(ListSystem& system, const std::string& key_path, const std::u16string& name,
                           Merge merge) {
  const std::optional<std::string> stored = system.read_value_text(kRootLocalMachine, key_path, name);
  if (!stored) return false;
  const std::optional<std::string> rest = merge(stored);
  if (!rest) return system.delete_value(kRootLocalMachine, key_path, name);
  if (layer_tokens(*rest) == layer_tokens(*stored)) return true;
  return system.write_value_text(kRootLocalMachine, key_path, name, *rest);
}

// The DEP list takes away the DEP token alone.
bool remove_dep_token(ListSystem& system, const std::string& key_path, const std::u16string& name) {
  return remove_machine_tokens(system, key_path, name, [](const std::optional<std::string>& stored) {
    return merge_dep_layers(stored, false);
  });
}

// A machine-wide row of the user-entry list takes away the user tokens alone; DisableNXShowUI and
// others' tokens stay.
bool remove_all_users_tokens(ListSystem& system, const std::string& key_path, const std::u16string& name) {
  return remove_machine_tokens(system, key_path, name, [](const std::optional<std::string>& stored) {
    return merge_user_layers(stored, false, false, 0);
  });
}

// Where the list of a mode reads and removes: the user entries in the desktop user's hive, the DEP
// entries machine-wide. The key stays empty when the stored text did not decipher.
UserEntryKey layer_list_key(ListSystem& system, int mode) {
  const std::string key_path = list_key_path();
  if (mode != kUserEntryList) return {kRootLocalMachine, key_path};
  if (key_path.empty()) return {kRootCurrentUser, key_path};
  return user_entry_key(system.user_hive(), key_path);
}

}  // namespace

ValueListing read_list_values(ListSystem& system, int root, const std::string& key_path) {
  // An empty key path would name the root itself.
  if (key_path.empty()) return {};
  return system.read_values(root, key_path);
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
  fill_program_list(window, system, kUserEntryList, layer_list_key(system, kUserEntryList));
}

void fill_dep_list(ListWindow& window, ListSystem& system) {
  fill_program_list(window, system, kDepList, layer_list_key(system, kDepList));
}

void fill_blocked_list(ListWindow& window, ListSystem& system) {
  start_fill(window, kBlockedList);
  ValueListing listing = read_list_values(system, kRootLocalMachine, record_key_path());
  const std::vector<RegistryValue> values = shown_values(listing, kBlockedList);
  // Colours belong to row indexes: the other lists' grey rows must not carry over to this one.
  window.clear_row_colours();
  window.reserve_rows(values.size());
  for (const RegistryValue& value : values) {
    const int row = window.append_row(value.name);
    window.set_cell(row, 1, data_text(value));
    window.set_row_value(row, {value.wide_name, false});
  }
  window.end_fill();
  report_if_incomplete(window, listing);
}

void show_dep_list_note(ListWindow& window, ListSystem& system) {
  const std::string note = dep_list_note(system.dep_policy());
  if (!note.empty()) window.set_result(note);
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
  // A row that stands for no value removes nothing.
  const RowValue value = window.row_value(row);
  const std::u16string& name = value.name;
  if (name.empty()) return;
  if (mode == kBlockedList) {
    remove_blocked(window.cell(row, 0), name);
    return;
  }
  const UserEntryKey key = layer_list_key(system, mode);
  if (key.key.empty()) return;
  // A per-user row removes the whole value: the row shows every token in it. A machine-wide row
  // removes the user tokens it shows.
  bool removed = false;
  if (mode == kDepList)
    removed = remove_dep_token(system, key.key, name);
  else if (value.all_users)
    removed = remove_all_users_tokens(system, list_key_path(), name);
  else
    removed = system.delete_value(key.root, key.key, name);
  if (!removed) return;
  window.set_result(mode == kUserEntryList ? kUserEntryRemovedText : kDepEntryRemovedText);
  fill_list(window, system, mode);
}

}  // namespace pravex
