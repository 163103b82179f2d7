// End-to-end harness: starts the real Pravex.exe in the test's Wine prefix and drives it from
// outside, the way a screen reader or an automation tool would: by captions, ids and messages.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/fixture_support_win32.h"

namespace pravex::e2e {

// The prefix kind the test runs in ("win10", "win7" or "win32"), from the test environment.
std::string prefix_kind();
// The folder of the test programs, Pravex.exe and the fixtures (with a trailing backslash).
std::string test_bin_dir();
// A folder under the build tree for screenshots and logs (with a trailing backslash).
std::string artifacts_dir();

// The local time as a blocked-program record holds it, written out here on its own.
std::string local_time_text();

bool wait_until(const std::function<bool()>& condition, DWORD timeout_ms = 10000);

class PravexApp {
 public:
  // Environment entries ("NAME=value") added to the tool's environment, for the fixtures it starts.
  // The tool is started from `program` (by default Pravex.exe of the test folder), with the
  // program's folder as its current directory.
  explicit PravexApp(std::vector<std::string> extra_environment = {}, std::string program = {});
  ~PravexApp();
  PravexApp(const PravexApp&) = delete;
  PravexApp& operator=(const PravexApp&) = delete;

  HWND main() const { return main_; }
  // A control anywhere in the window, by its control id.
  HWND control(int id) const;
  // A control by caption (and class, when given); null when there is none.
  HWND find(const std::string& caption, const char* window_class = nullptr) const;
  std::vector<HWND> all_controls() const;

  // Waits for the process to end; returns its exit code, or STILL_ACTIVE on time-out.
  DWORD wait_for_exit(DWORD timeout_ms = 10000);

 private:
  HANDLE job_ = nullptr;
  HANDLE process_ = nullptr;
  DWORD process_id_ = 0;
  HWND main_ = nullptr;
};

std::string text_of(HWND window);
void set_text(HWND window, const std::string& text);
std::string class_of(HWND window);
// A synchronous click: returns after the control's handler has run.
void click(HWND button);
// A click that does not wait, for handlers that end the process.
void post_click(HWND button);
bool is_checked(HWND check_box);
RECT screen_rect(HWND window);
int width_of(HWND window);
int height_of(HWND window);
// Selects an entry of a combo box and notifies its owner, as a user's choice does.
void select_combo_entry(HWND combo, int index);

// Registry texts as stored; `view` is 0, KEY_WOW64_64KEY or KEY_WOW64_32KEY.
bool registry_value(HKEY root, const std::string& key, const std::string& name, REGSAM view,
                    std::string& data, DWORD& type);

// Stores `text` and its terminating zero as a REG_SZ value, creating the key when it is missing.
bool store_registry_text(HKEY root, const std::string& key, const std::string& name, const std::string& text,
                         REGSAM view);
void remove_registry_value(HKEY root, const std::string& key, const std::string& name, REGSAM view);

// One value or key as the registry holds it, with where it lives so that it can be put back.
struct RegistryEntry {
  HKEY root = nullptr;
  REGSAM view = 0;
  std::wstring key;   // the key's path below root, with a trailing backslash
  std::wstring name;  // the value's name; empty for a key itself
  bool is_key = false;
  DWORD type = REG_NONE;
  std::string data;  // the raw bytes, as RegQueryValueEx gives them
  bool same_content(const RegistryEntry& other) const {
    return is_key == other.is_key && type == other.type && data == other.data;
  }
};
// Entries by "label\\key\\name", the label standing for root and view.
using RegistryState = std::map<std::string, RegistryEntry>;

// Adds `key` (when it exists), every value in it and everything below it to `state`.
void capture_registry(RegistryState& state, const std::string& label, HKEY root, const std::string& key,
                      REGSAM view);
// The entry name of a value in a RegistryState: `key` in ASCII, `name` in the process's code page.
std::string registry_place(const std::string& label, const std::string& key, const std::string& name);
// What differs from `before` in `after`: entries added or changed (as in `after`), and entries gone
// (as they were in `before`, marked by an empty root).
RegistryState registry_changes(const RegistryState& before, const RegistryState& after);
// Puts every entry in `changes` back as `before` held it: added values and keys are deleted, changed
// and deleted values are written back.
void undo_registry_changes(const RegistryState& before, const RegistryState& changes);
// One line per entry: where, the REG type and the data unit for unit (texts as UTF-16 units, those
// outside printable ASCII and the backslash as \uXXXX; other data as \xNN bytes).
std::string describe(const RegistryState& state);

// Runs a console program of the test folder with `arguments`, our environment plus `extra_environment`,
// and its output (standard output and error) into `output_file`; its exit code, or STILL_ACTIVE when
// it did not end in time (it is then ended).
DWORD run_console_program(const std::string& program, const std::string& arguments,
                          const std::vector<std::string>& extra_environment, const std::string& output_file,
                          DWORD timeout_ms = 30000);

// The settings file in the Documents folder, and its removal so that a test starts from none.
std::string settings_file_path();
void remove_settings_file();
using fixtures::file_exists;
using fixtures::read_file;  // the whole file; empty when it cannot be read

// The first top-level window of `window_class` in the process (only a visible one when asked).
HWND top_window_of(DWORD process_id, const char* window_class, bool visible_only);
// Every child window below `parent`, at any depth.
std::vector<HWND> children_of(HWND parent);
// The first child below `parent` whose window text is exactly `caption`.
HWND child_with_caption(HWND parent, const std::string& caption);

// Drags files from this process onto `target` (OLE must be started) and waits for OLE to end the
// drag; the effect the drop target chose.
DWORD drag_files_onto(HWND target, const std::vector<std::string>& files);

// Report list views of the tool's process, read and driven across the process boundary.
int list_row_count(HWND list);
std::string list_cell(HWND list, int row, int column);
// The first row whose cell in `column` is exactly `text`; -1 when none is.
int list_row_of(HWND list, const std::string& text, int column);
void select_list_row(HWND list, int row);
// The bounds of a row of the list view, in its client coordinates.
RECT list_row_rect(HWND list, int row);

// How many pixels of the window, as it is on the screen, have exactly this colour.
int count_pixels(HWND window, COLORREF colour);

// Saves the display (or one window of it) as a PNG under the artifacts folder; returns its path.
std::string save_screenshot(const std::string& name, HWND window = nullptr);

}  // namespace pravex::e2e
