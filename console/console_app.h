// The console twin's verbs: arguments in, lines or one JSON document out, and the exit code the
// deployment engines read. The machine is reached only through ConsoleSystem, so the same decisions
// run natively against a fake. Every text here is UTF-8.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/profile.h"

namespace pravex {

// What the engines read from the process. Never 1618, 1641, 1707 or 3010: they mean retry or reboot.
enum ConsoleExit : int {
  kExitSuccess = 0,
  kExitDrift = 1,
  kExitUsage = 2,
  kExitPartial = 3,
  kExitNoRights = 4,
};

// The boxes of the window, as `set` takes them. compat_index: 0 for no mode, 1..8 for WIN95..WIN8RTM.
struct PermissionChoice {
  bool dep = false;
  bool admin = false;
  bool no_scaling = false;
  int compat_index = 0;
  bool block_network = false;
  // The user tokens (admin, no scaling, mode) go into the machine-wide entry, for every user; the
  // tool's user tokens then leave the per-user entry.
  bool all_users = false;
  // Per-user, the tool's user tokens also leave the machine-wide entry: a profile names one place for
  // them. Without it the machine-wide entry's other tokens stay, as the window leaves them.
  bool only_this_scope = false;
};

// Which permissions `remove` takes away. The layers are the tool's user tokens, from the per-user and
// the machine-wide entry alike.
struct RemovalChoice {
  bool layers = false;
  bool dep = false;
  bool network = false;
};

enum class ItemState { Changed, Unchanged, Failed };

// What became of one program: whether a write really happened, the window's report of it, and why it
// failed.
struct ItemResult {
  ItemState state = ItemState::Unchanged;
  std::vector<std::string> report;
  std::string failure;
  bool access_denied = false;
};

struct ListRow {
  std::string name;
  std::string path;
  std::string permission;
};

// The window's three lists, and the notes the window shows with them.
struct ListReport {
  std::vector<ListRow> user_entries;
  std::vector<ListRow> dep_entries;
  std::vector<ListRow> blocked;
  std::vector<std::string> notes;
};

struct DepVerdict {
  std::string policy;  // AlwaysOff, AlwaysOn, OptIn, OptOut or Unknown
  std::string image;   // none, 32-bit, 32-bit-nx or 64-bit
  bool effective = false;
  std::string note;  // why an exclusion does not work; empty when it does
};

class ConsoleSystem {
 public:
  virtual ~ConsoleSystem() = default;
  virtual bool is_administrator() = 0;
  // The tool's registry values and command lines are ANSI (GBK): a path outside it cannot be named.
  virtual bool path_representable(const std::string& path) = 0;
  virtual bool file_exists(const std::string& path) = 0;
  virtual ItemResult set_permissions(const std::string& path, const PermissionChoice& choice) = 0;
  virtual ItemResult remove_permissions(const std::string& path, const RemovalChoice& choice) = 0;
  virtual DepVerdict dep_info(const std::string& path) = 0;
  virtual ListReport list_permissions() = 0;
  // What the machine holds for one program, as a profile item ("ensure" absent when nothing), and
  // the same for every program the tool manages.
  virtual ProfileItem current_item(const std::string& path) = 0;
  virtual std::vector<ProfileItem> managed_items() = 0;
  virtual std::optional<std::string> read_file(const std::string& path) = 0;
  virtual bool write_file(const std::string& path, const std::string& text) = 0;
  // An environment variable of this process; nothing when it is not set.
  virtual std::optional<std::string> variable(const std::string& name) = 0;
};

struct ConsoleRun {
  int exit_code = kExitSuccess;
  std::string output;  // lines ending in "\n", the last one the summary; or one JSON document
  std::string fatal;   // the one line for standard error; empty when there is none
};

// args: the arguments after the program's name.
ConsoleRun run_console(const std::vector<std::string>& args, ConsoleSystem& system);

// The compatibility index of a mode token (WIN95..WIN8RTM, letters in any case); -1 for another text.
int compat_index_of_mode(const std::string& mode);

}  // namespace pravex
