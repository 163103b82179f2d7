// The three permission lists: which program holds which permission, read from the registry, and
// taking one permission away again. The decisions and texts are here; the list view, the result box
// and the system are reached through the two interfaces below, so the same code runs in the window
// and natively against fakes.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lists/value_lines.h"
#include "sysinfo/desktop_user.h"
#include "tasks/dep_note.h"

namespace pravex {

// List modes: 0 no list shown, then the three lists.
enum ListMode : int { kNoList = 0, kUserEntryList = 1, kDepList = 2, kBlockedList = 3 };

inline constexpr int kRootCurrentUser = 3;
inline constexpr int kRootLocalMachine = 4;

// Rows of programs whose file is gone: grey text on navy (COLORREF 0x00BBGGRR).
inline constexpr unsigned long kMissingFileTextColour = 0x808080;
inline constexpr unsigned long kMissingFileBackgroundColour = 0x800000;

inline constexpr const char* kDepPermissionText = "执行数据保护权限";
inline constexpr const char* kDepPermission64BitText = "执行数据保护权限（64位程序无效）";
inline constexpr const char* kIncompleteListText = "注意：有些项目未能读出，列表不完整\r\n";
inline constexpr const char* kUserEntryRemovedText = "已删除此文件全部的属性权限\r\n";
inline constexpr const char* kDepEntryRemovedText = "已删除此文件数据保护权限\r\n";
inline constexpr const char* kUnblockedText = "此程序已经可以正常连网\r\n";

inline constexpr const char* kAllUsersMarkerText = "（所有用户）";

// The registry value a row stands for: its exact name, and whether it is the machine-wide entry that
// holds user tokens for every user (else the per-user entry, or the list's one key).
struct RowValue {
  std::u16string name;
  bool all_users = false;
};

struct ColumnWidths {
  int name;        // "文件名称"
  int path;        // "文件路径"
  int permission;  // "文件权限"
};
ColumnWidths column_widths(int mode);

// The list view (three columns) and the result box, as the lists use them.
class ListWindow {
 public:
  virtual ~ListWindow() = default;
  // Deletes every row and holds the view's painting until end_fill, so a long list does not
  // repaint per row.
  virtual void begin_fill() = 0;
  virtual void end_fill() = 0;
  virtual void set_column_widths(const ColumnWidths& widths) = 0;
  // Room for this many rows, so that a long list is not grown row by row.
  virtual void reserve_rows(std::size_t count) = 0;
  // Appends a row whose first column holds first_cell; answers the new row's index.
  virtual int append_row(const std::string& first_cell) = 0;
  virtual void set_cell(int row, int column, const std::string& text) = 0;
  virtual std::string cell(int row, int column) = 0;
  virtual int selected_row() = 0;  // -1 when none is
  virtual void clear_row_colours() = 0;
  virtual void set_row_colours(int row, unsigned long text_colour, unsigned long background_colour) = 0;
  // The registry value a row stands for, kept beside the row for its removal.
  virtual void set_row_value(int row, const RowValue& value) = 0;
  // An empty name for a row without one.
  virtual RowValue row_value(int row) = 0;
  virtual void set_result(const std::string& text) = 0;
  virtual void append_result(const std::string& text) = 0;
};

// The values under a key, and whether every one of them could be read.
struct ValueListing {
  std::vector<RegistryValue> values;
  bool complete = true;
};

// What the lists read from and do to the system. Values are named by their exact (UTF-16) names,
// which the ANSI code page may not hold.
class ListSystem {
 public:
  virtual ~ListSystem() = default;
  virtual ValueListing read_values(int root, const std::string& key_path) = 0;
  // Takes the path literally: no wildcard finds a neighbour.
  virtual bool file_exists(const std::u16string& path) = 0;
  virtual std::string file_description(const std::u16string& path) = 0;
  // The value's data as text up to its first zero; nothing when it cannot be read.
  virtual std::optional<std::string> read_value_text(int root, const std::string& key_path,
                                                     const std::u16string& name) = 0;
  virtual bool write_value_text(int root, const std::string& key_path, const std::u16string& name,
                                const std::string& text) = 0;
  virtual bool delete_value(int root, const std::string& key_path, const std::u16string& name) = 0;
  virtual DepPolicy dep_policy() = 0;
  virtual ImageKind image_kind(const std::u16string& path) = 0;
  // The hive of the user whose desktop it is: the user-entry list shows and removes that user's entries.
  virtual UserHive user_hive() = 0;
};

// The key paths the lists read, deciphered from the stored texts; empty when a stored text does not
// decipher.
std::string list_key_path();
std::string record_key_path();

// The values under the key; nothing at all when the key path is empty (a stored text that did not
// decipher), so that no list ever shows the root's own values.
ValueListing read_list_values(ListSystem& system, int root, const std::string& key_path);

void fill_user_entry_list(ListWindow& window, ListSystem& system);
void fill_dep_list(ListWindow& window, ListSystem& system);
void fill_blocked_list(ListWindow& window, ListSystem& system);
// The fill of list `mode` (1, 2 or 3); nothing for any other mode.
void fill_list(ListWindow& window, ListSystem& system, int mode);

// The DEP list's line for the whole list, shown once when it opens: under any policy but OptOut no
// exclusion in it works.
void show_dep_list_note(ListWindow& window, ListSystem& system);

// The blocked list's removal once the rule name is known, with the exact name of the record's value
// (which the rule name shows as the code page bends it). Unblocking lives with blocking, a floor
// above the lists, and is handed in from there.
using RemoveBlocked = std::function<void(const std::string& rule_name, const std::u16string& record_name)>;

// Takes the selected row's permission away according to the list on show, reports it in the result
// box and fills the list again; the blocked list hands the row's rule name and record name to
// remove_blocked. Nothing without a selected row, for a row that stands for no value, or in mode 0.
void remove_selected_permission(ListWindow& window, ListSystem& system, int mode,
                                const RemoveBlocked& remove_blocked);

}  // namespace pravex
