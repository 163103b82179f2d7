/*
 * Implements ConsoleSystem on Windows by running the window and list routines against in-memory
 * windows that keep rows and result texts instead of drawing them. UTF-8 paths from the console
 * are turned into ANSI before they reach the registry, list and firewall helpers. set and remove
 * take a Holdings snapshot before and after the work and compare the two to decide between
 * changed, unchanged and failed. current_item and managed_items rebuild profile items from the
 * layer tokens of both registry entries and from the blocked records. The members lists_ and
 * records_ are shared by every method.
 */
#include "console/console_system_win32.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/gbk_text.h"
#include "base/win32_handles.h"
#include "console/console_output_win32.h"
#include "firewall/netsh_commands.h"
#include "lists/registry_values_win32.h"
#include "network/network_step_win32.h"
#include "network/unblocking_win32.h"
#include "registry/registry_views_win32.h"
#include "sysinfo/pe_header_win32.h"
#include "tasks/layer_writer_win32.h"
#include "tasks/version_record_win32.h"

namespace pravex {

namespace {

// The lines of a window text, in UTF-8.
void add_lines(std::vector<std::string>& lines, const std::string& ansi) {
  // Splits on CRLF only, trims each line and drops blank ones. Example: "a\r\n\r\n b" gives "a"
  // and "b". Past the last line, start becomes size + 2 and ends the loop.
  std::size_t start = 0;
  while (start < ansi.size()) {
    std::size_t end = ansi.find("\r\n", start);
    if (end == std::string::npos) end = ansi.size();
    const std::string line = trim_blanks(ansi.substr(start, end - start));
    if (!line.empty()) lines.push_back(utf8_from_ansi(line));
    start = end + 2;
  }
}

// The list view as the lists fill it, kept as rows; and the result box, every text it was given.
class RowsListWindow : public ListWindow {
 public:
  // Three cells, one per list column, plus the value the list stored for the row.
  struct Row {
    std::array<std::string, 3> cells;
    RowValue value;
  };
  std::vector<Row> rows;
  std::string result;
  // -1 means no selection; remove_through_list sets it to the row it found.
  int selected = -1;

  // Clearing here keeps a second fill from adding to the rows of the first.
  void begin_fill() override { rows.clear(); }
  void end_fill() override {}
  void set_column_widths(const ColumnWidths&) override {}
  void reserve_rows(std::size_t count) override { rows.reserve(count); }
  int append_row(const std::string& first_cell) override {
    rows.push_back({{first_cell, "", ""}, {}});
    return static_cast<int>(rows.size()) - 1;
  }
  // at() and cells.at() throw std::out_of_range for a row or column the list never made.
  void set_cell(int row, int column, const std::string& text) override { at(row).cells.at(column) = text; }
  std::string cell(int row, int column) override { return at(row).cells.at(column); }
  int selected_row() override { return selected; }
  void clear_row_colours() override {}
  void set_row_colours(int, unsigned long, unsigned long) override {}
  void set_row_value(int row, const RowValue& value) override { at(row).value = value; }
  RowValue row_value(int row) override { return at(row).value; }
  void set_result(const std::string& text) override { result = text; }
  void append_result(const std::string& text) override { result += text; }

  // The row of the value of this name; registry value names ignore letter case.
  int row_of(const std::u16string& name) const {
    // A length of -1 means null-terminated, and TRUE ignores case. The cast in wide() relies on
    // char16_t and wchar_t both being 16-bit on Windows.
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (CompareStringOrdinal(wide(rows[i].value.name), -1, wide(name), -1, TRUE) == CSTR_EQUAL)
        return static_cast<int>(i);
    return -1;
  }

 private:
  static const wchar_t* wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
  }
  Row& at(int row) { return rows.at(static_cast<std::size_t>(row)); }
};

// The window's boxes as the choice ticks them; "运行程序" is never ticked: the twin starts nothing.
class ConsoleTaskWindow : public TaskWindow {
 public:
  ConsoleTaskWindow(const std::string& path, const PermissionChoice& choice) : path_(path), choice_(choice) {}
  std::string path_text() override { return path_; }
  bool ticked(OptionBox box) override {
    switch (box) {
      case OptionBox::Dep: return choice_.dep;
      case OptionBox::Admin: return choice_.admin;
      case OptionBox::NoScaling: return choice_.no_scaling;
      // compat_index 0 means no mode, so the box is ticked only for 1 and above; compat_selection
      // maps index 7 to selection 6.
      case OptionBox::Compat: return choice_.compat_index > 0;
      case OptionBox::NoNetwork: return choice_.block_network;
      case OptionBox::Run: break;
    }
    return false;
  }
  int compat_selection() override { return choice_.compat_index - 1; }
  std::string compat_text() override { return std::string(compat_token(choice_.compat_index)); }
  // Every text the run shows stays in the report, also those a later text replaces.
  void set_result(const std::string& text) override {
    add_lines(report, result);
    result = text;
  }
  void append_result(const std::string& text) override { result += text; }
  // Adds the last result text, so it belongs after run_tasks has finished.
  std::vector<std::string> finished_report() {
    add_lines(report, result);
    return report;
  }
  std::string result;
  std::vector<std::string> report;

 private:
  std::string path_;
  PermissionChoice choice_;
};

// The list panel of a window that shows no list: a fill would read every record for nothing.
class ConsoleNetworkWindow : public NetworkWindow {
 public:
  int list_mode() override { return kNoList; }
  void fill_list(int) override {}
  void show_result_in_red() override {}
};

// all_users wins; otherwise only_this_scope picks between the per-user entry alone and the default
// per-user behaviour.
UserTokenScope scope_of(const PermissionChoice& choice) {
  if (choice.all_users) return UserTokenScope::AllUsers;
  return choice.only_this_scope ? UserTokenScope::PerUserOnly : UserTokenScope::PerUser;
}

// The window's operations, but the user tokens go to the place the console names, and the
// failures of the layer entries are kept for the exit code.
class ConsoleTaskOperations : public Win32TaskOperations {
 public:
  ConsoleTaskOperations(NetworkStepHook network_step, const PermissionChoice& choice)
      : Win32TaskOperations(std::move(network_step)), scope_(scope_of(choice)) {}
  // Keeps the failures so that set_permissions can read them after run_tasks returns.
  LayerFailures apply_layers(const std::string& path, bool dep, bool admin, bool no_scaling,
                             int compat_index) override {
    failures = pravex::apply_layers(path, dep, admin, no_scaling, compat_index, scope_);
    return failures;
  }
  // Returns false without starting anything.
  bool run_elevated(const std::string&, bool, const std::string&) override { return false; }
  LayerFailures failures;

 private:
  UserTokenScope scope_;
};

// What Pravex holds for one program: both layer values and the blocked list.
struct Holdings {
  std::optional<std::string> dep_entry;
  std::optional<std::string> user_entry;
  std::vector<std::string> blocked;
  bool operator==(const Holdings& other) const {
    return dep_entry == other.dep_entry && user_entry == other.user_entry && blocked == other.blocked;
  }
};

std::string rule_name_of(const std::string& ansi_path) {
  return rule_name_for(version_string(ansi_path, "ProductName"), ansi_path);
}

// Only this program's own records: reading every record for each program would make a profile's
// cost grow with the square of its size.
Holdings holdings_of(ListSystem& system, CachedRecordOperations& records, const std::string& path) {
  // Reads the machine-wide and the per-user value named by the path, plus the blocked records for
  // the program's rule name.
  Holdings holdings;
  const std::string key_path = list_key_path();
  const std::u16string name = wide_text(path);
  holdings.dep_entry = system.read_value_text(kRootLocalMachine, key_path, name);
  const UserEntryKey user_key = user_entry_key(system.user_hive(), key_path);
  holdings.user_entry = system.read_value_text(user_key.root, user_key.key, name);
  for (const BlockedRecord& record : records.records_of(rule_name_of(path), path))
    holdings.blocked.push_back(record.name + "|" + record.program.value_or(""));
  return holdings;
}

// A failure wins even when the holdings changed.
ItemState state_of(bool failed, const Holdings& before, const Holdings& after) {
  if (failed) return ItemState::Failed;
  return before == after ? ItemState::Unchanged : ItemState::Changed;
}

// One entry without the tool's user tokens; the others' tokens, DisableNXShowUI among them, stay where
// they were.
bool remove_user_tokens_at(ListSystem& system, const UserEntryKey& key, const std::u16string& name) {
  // No value means nothing to remove. merge_user_layers with every tool token cleared returns
  // nothing when no token is left, and then the value is deleted; an unchanged text is not
  // rewritten.
  const std::optional<std::string> stored = system.read_value_text(key.root, key.key, name);
  if (!stored) return true;
  const std::optional<std::string> rest = merge_user_layers(stored, false, false, 0);
  if (!rest) return system.delete_value(key.root, key.key, name);
  if (*rest == *stored) return true;
  return system.write_value_text(key.root, key.key, name, *rest);
}

// The tool's user tokens from both places they may live: the per-user and the machine-wide entry.
bool remove_user_tokens(ListSystem& system, const std::string& path) {
  const std::u16string name = wide_text(path);
  const std::string key_path = list_key_path();
  // Both entries are handled before the results are combined, so a failure in the per-user entry
  // does not skip the machine-wide one.
  const bool per_user = remove_user_tokens_at(system, user_entry_key(system.user_hive(), key_path), name);
  const bool machine = remove_user_tokens_at(system, {kRootLocalMachine, key_path}, name);
  return per_user && machine;
}

// Removes through the list of `mode`, as the list menu does for the row found by `find`. True when
// there was nothing to remove or the list reported its removal with `done_text`.
template <typename Find>
bool remove_through_list(ListSystem& system, int mode, Find find, const char* done_text,
                         std::vector<std::string>& report) {
  RowsListWindow window;
  fill_list(window, system, mode);
  // Clearing the fill's text leaves only the removal's messages in the result, and so in the
  // report.
  window.result.clear();
  window.selected = find(window);
  if (window.selected < 0) return true;
  SystemUnblockOperations unblocking;
  remove_selected_permission(window, system, mode, blocked_removal(window, system, unblocking));
  add_lines(report, window.result);
  // Success is judged by the result text starting with done_text.
  return window.result.rfind(done_text, 0) == 0;
}

const char* policy_name(DepPolicy policy) {
  switch (policy) {
    case DepPolicy::AlwaysOff: return "AlwaysOff";
    case DepPolicy::AlwaysOn: return "AlwaysOn";
    case DepPolicy::OptIn: return "OptIn";
    case DepPolicy::OptOut: return "OptOut";
    case DepPolicy::Unknown: break;
  }
  return "Unknown";
}

const char* image_name(ImageKind kind) {
  switch (kind) {
    case ImageKind::Image32: return "32-bit";
    case ImageKind::Image32NxCompatible: return "32-bit-nx";
    case ImageKind::Image64: return "64-bit";
    case ImageKind::NotAnImage: break;
  }
  return "none";
}

std::vector<ListRow> rows_of(ListSystem& system, int mode, std::vector<std::string>& notes) {
  RowsListWindow window;
  fill_list(window, system, mode);
  // Only the DEP list adds its note; the notes of all lists gather in `notes`.
  if (mode == kDepList) show_dep_list_note(window, system);
  add_lines(notes, window.result);
  std::vector<ListRow> rows;
  for (const auto& row : window.rows)
    rows.push_back(
        {utf8_from_ansi(row.cells[0]), utf8_from_ansi(row.cells[1]), utf8_from_ansi(row.cells[2])});
  return rows;
}

// Whether the registry refuses this process changes to a layer key for want of rights: a failed
// removal is then an access denial, not a partial failure.
bool layer_key_denied(int root, const std::string& key_path) {
  // Opens with full access just to learn whether access is refused; any other error, such as a
  // missing key, gives false.
  UniqueHkey key;
  const LONG status = ::RegOpenKeyExA(root_key(root), key_path.c_str(), 0,
                                      current_registry_access().all_access_mask, key.put());
  return status == ERROR_ACCESS_DENIED;
}

bool holds_token(const std::optional<std::string>& value, bool (*is_token)(std::string_view)) {
  if (!value) return false;
  const std::vector<std::string> tokens = layer_tokens(*value);
  return std::any_of(tokens.begin(), tokens.end(), [&](const std::string& t) { return is_token(t); });
}

bool is_admin_token(std::string_view token) { return upper_ascii(token) == "RUNASADMIN"; }
bool is_no_scaling_token(std::string_view token) { return upper_ascii(token) == "HIGHDPIAWARE"; }

int mode_of(const std::optional<std::string>& value) {
  if (!value) return 0;
  // The first token that matches a compat mode decides; e.g. a value holding WIN7RTM gives 7, and
  // a value without any mode gives 0.
  for (const std::string& token : layer_tokens(*value))
    for (int index = 1; index <= kCompatModeCount; ++index)
      if (upper_ascii(token) == compat_token(index)) return index;
  return 0;
}

ProfileItem item_of(ListSystem& system, CachedRecordOperations& records, const std::string& ansi_path) {
  const Holdings held = holdings_of(system, records, ansi_path);
  ProfileItem item;
  item.path = utf8_from_ansi(ansi_path);
  item.dep = holds_token(held.dep_entry, is_own_dep_token);
  // The user tokens count wherever they are; the scope is "allUsers" only when none is per-user.
  const bool per_user = holds_token(held.user_entry, is_own_user_token);
  // all_users is true only when the per-user entry holds no tool token and the machine-wide entry
  // holds one.
  item.all_users = !per_user && holds_token(held.dep_entry, is_own_user_token);
  item.admin = holds_token(held.user_entry, is_admin_token) || holds_token(held.dep_entry, is_admin_token);
  item.no_scaling =
      holds_token(held.user_entry, is_no_scaling_token) || holds_token(held.dep_entry, is_no_scaling_token);
  const int per_user_mode = mode_of(held.user_entry);
  // A mode in the per-user entry wins over one in the machine-wide entry.
  item.compat_index = per_user_mode > 0 ? per_user_mode : mode_of(held.dep_entry);
  // A missing file never counts as blocked, even when a record with its rule name is still held.
  item.block_network = file_exists(ansi_path) && records.holds_record(rule_name_of(ansi_path));
  // present is true when any one permission is held; managed_items keeps only such items.
  item.present = item.dep || item.admin || item.no_scaling || item.compat_index > 0 || item.block_network;
  return item;
}

}  // namespace

bool process_is_administrator() {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof(sid);
  // CreateWellKnownSid fails if the buffer is too small, and then the process is reported as not
  // an administrator.
  if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size)) return false;
  BOOL member = FALSE;
  // A null token makes CheckTokenMembership test the caller's own token; a failed check counts as
  // no membership.
  return CheckTokenMembership(nullptr, sid, &member) && member;
}

bool Win32ConsoleSystem::path_representable(const std::string& path) {
  const std::optional<std::string> ansi = ansi_from_utf8(path);
  // The path must convert to ANSI exactly and the resulting bytes must be well-formed GBK.
  return ansi && is_well_formed_gbk(*ansi);
}

bool Win32ConsoleSystem::file_exists(const std::string& path) {
  const std::optional<std::string> ansi = ansi_from_utf8(path);
  return ansi && pravex::file_exists(*ansi);
}

ItemResult Win32ConsoleSystem::set_permissions(const std::string& path, const PermissionChoice& choice) {
  // A path that does not convert becomes an empty string here.
  const std::string ansi_path = ansi_from_utf8(path).value_or(std::string());
  const Holdings before = holdings_of(lists_, records_, ansi_path);
  ConsoleTaskWindow window(ansi_path, choice);
  ConsoleNetworkWindow panel;
  // The hook passes the console's empty panel and the shared records to the network step.
  const NetworkStepHook step = [&](TaskWindow& task_window, const std::string& program, bool no_network) {
    network_step(task_window, panel, records_, program, no_network);
  };
  ConsoleTaskOperations operations(step, choice);
  run_tasks(window, operations);
  // Blocking counts as done only when the final result text is one of the two blocked texts.
  const bool blocked = window.result == kBlockedText || window.result == kAlreadyBlockedText;
  ItemResult item;
  // Either a layer failure or a requested block that did not happen makes the item failed.
  const bool failed = operations.failures.any() || (choice.block_network && !blocked);
  item.state = state_of(failed, before, holdings_of(lists_, records_, ansi_path));
  item.report = window.finished_report();
  item.access_denied = operations.failures.access_denied;
  if (failed)
    item.failure = item.access_denied ? "access to the registry was denied"
                                      : "the registry or the firewall refused a change";
  return item;
}

ItemResult Win32ConsoleSystem::remove_permissions(const std::string& path, const RemovalChoice& choice) {
  const std::string ansi_path = ansi_from_utf8(path).value_or(std::string());
  const std::u16string name = wide_text(ansi_path);
  const Holdings before = holdings_of(lists_, records_, ansi_path);
  ItemResult item;
  bool ok = true;
  // Each `&& ok` stands on the right, so every requested removal runs even after an earlier one
  // failed.
  if (choice.layers) ok = remove_user_tokens(lists_, ansi_path) && ok;
  if (choice.dep)
    ok = remove_through_list(
             lists_, kDepList, [&](const RowsListWindow& w) { return w.row_of(name); }, kDepEntryRemovedText,
             item.report) &&
         ok;
  if (choice.network) {
    const std::string rule_name = rule_name_of(ansi_path);
    const auto find = [&](const RowsListWindow& w) {
      for (std::size_t i = 0; i < w.rows.size(); ++i)
        if (upper_ascii(w.rows[i].cells[0]) == upper_ascii(rule_name)) return static_cast<int>(i);
      return -1;
    };
    ok = remove_through_list(lists_, kBlockedList, find, kUnblockedText, item.report) && ok;
    // Stale records are dropped after the unblock so that the after-snapshot reads fresh records.
    records_.forget_stale();
  }
  item.state = state_of(!ok, before, holdings_of(lists_, records_, ansi_path));
  // Only on failure are both layer keys probed for an access denial, which decides between exit
  // codes 4 and 3.
  if (!ok) {
    const UserEntryKey user_key = user_entry_key(lists_.user_hive(), list_key_path());
    item.access_denied =
        layer_key_denied(kRootLocalMachine, list_key_path()) || layer_key_denied(user_key.root, user_key.key);
    item.failure = item.access_denied ? "access to the registry was denied"
                                      : "the registry or the firewall refused a removal";
  }
  return item;
}

DepVerdict Win32ConsoleSystem::dep_info(const std::string& path) {
  const std::string ansi_path = ansi_from_utf8(path).value_or(std::string());
  const DepPolicy policy = lists_.dep_policy();
  const ImageKind kind = image_kind(read_pe_image_file(ansi_path));
  const std::string note = dep_exclusion_note(policy, kind);
  std::vector<std::string> lines;
  add_lines(lines, note);
  std::string joined;
  // The note's lines are joined with single spaces into one line.
  for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
  // The program counts as covered only when there is no exclusion note and the file is an image.
  return {policy_name(policy), image_name(kind), note.empty() && kind != ImageKind::NotAnImage, joined};
}

ListReport Win32ConsoleSystem::list_permissions() {
  ListReport report;
  // Notes from the three lists gather in order: user entries, DEP entries, blocked programs.
  report.user_entries = rows_of(lists_, kUserEntryList, report.notes);
  report.dep_entries = rows_of(lists_, kDepList, report.notes);
  report.blocked = rows_of(lists_, kBlockedList, report.notes);
  return report;
}

}  // namespace pravex

namespace pravex {

ProfileItem Win32ConsoleSystem::current_item(const std::string& path) {
  return item_of(lists_, records_, ansi_from_utf8(path).value_or(std::string()));
}

std::vector<ProfileItem> Win32ConsoleSystem::managed_items() {
  std::vector<ProfileItem> items;
  // A path found in both lists is kept once; paths are compared in ASCII upper case after
  // conversion to UTF-8.
  for (const int mode : {kUserEntryList, kDepList}) {
    RowsListWindow window;
    fill_list(window, lists_, mode);
    for (const auto& row : window.rows) {
      // Column 1 holds the program path in both lists.
      const std::string path = row.cells[1];
      const bool listed = std::any_of(items.begin(), items.end(), [&](const ProfileItem& item) {
        return upper_ascii(item.path) == upper_ascii(utf8_from_ansi(path));
      });
      if (listed) continue;
      ProfileItem item = item_of(lists_, records_, path);
      if (item.present) items.push_back(item);
    }
  }
  return items;
}

std::optional<std::string> Win32ConsoleSystem::read_file(const std::string& path) {
  UniqueFile file(CreateFileW(wide_from_utf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER size{};
  // A profile is a few kilobytes; anything past 16 MB is not one.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > (16 << 20)) return std::nullopt;
  std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  // An empty file skips ReadFile and returns an empty string.
  if (!text.empty() && (!ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr) ||
                        read != text.size()))
    return std::nullopt;
  return text;
}

bool Win32ConsoleSystem::write_file(const std::string& path, const std::string& text) {
  // CREATE_ALWAYS truncates an existing file; share mode 0 keeps other openers out while writing.
  UniqueFile file(CreateFileW(wide_from_utf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

std::optional<std::string> Win32ConsoleSystem::variable(const std::string& name) {
  const std::wstring wide = wide_from_utf8(name);
  // The first call returns the size needed, including the terminating null; 0 gives nullopt.
  const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wide.c_str(), value.data(), size);
  // The second call returns the length without the null; a length not below `size` means the value
  // grew between the calls, and it is refused.
  if (length == 0 || length >= size) return std::nullopt;
  value.resize(length);
  return utf8_from_wide(value);
}

}  // namespace pravex
