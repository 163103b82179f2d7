// The window and the console twin leave the same machine: the same choices, once ticked in the window
// and once given to `pravexc set`, each from a machine where neither has left anything, give the same
// registry values byte for byte, the same netsh command lines and the same records.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "tests/e2e/harness.h"

namespace pravex::e2e {
namespace {

const std::string kUserKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
const std::string kMachineKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
const std::string kRecordKey = "SOFTWARE\\Qvmt";
const std::string kRule = "PravexDemoApp";  // target_app's ProductName "Pravex Demo App", joined

bool on_64bit_prefix() { return prefix_kind() != "win32"; }

// Every place either program writes to: the user entry in the desktop user's hive, the machine-wide
// entry and the records, in both registry views where the prefix has two.
RegistryState machine_state() {
  RegistryState state;
  capture_registry(state, "HKCU", HKEY_CURRENT_USER, kUserKey, 0);
  const std::vector<std::pair<std::string, REGSAM>> views =
      on_64bit_prefix() ? std::vector<std::pair<std::string, REGSAM>>{{"HKLM64", KEY_WOW64_64KEY},
                                                                      {"HKLM32", KEY_WOW64_32KEY}}
                        : std::vector<std::pair<std::string, REGSAM>>{{"HKLM", 0}};
  for (const auto& [label, view] : views) {
    capture_registry(state, label, HKEY_LOCAL_MACHINE, kMachineKey, view);
    capture_registry(state, label, HKEY_LOCAL_MACHINE, kRecordKey, view);
  }
  return state;
}

// A stored text in the process's code page, up to its first zero.
std::string ansi_text(const RegistryEntry& entry) {
  std::wstring units(entry.data.size() / 2, L'\0');
  std::copy(entry.data.begin(), entry.data.begin() + static_cast<std::ptrdiff_t>(units.size() * 2),
            reinterpret_cast<char*>(units.data()));
  units = units.substr(0, units.find(L'\0'));
  std::string text(units.size() * 2 + 1, '\0');
  const int size = WideCharToMultiByte(CP_ACP, 0, units.c_str(), static_cast<int>(units.size()), text.data(),
                                       static_cast<int>(text.size()), nullptr, nullptr);
  return text.substr(0, static_cast<std::size_t>(size > 0 ? size : 0));
}

// What one run left on the machine. A record holds the moment of blocking, which two runs cannot
// share: it is kept apart, checked against the run's own start and end.
struct Outcome {
  RegistryState changes;  // every change but the records' data
  std::map<std::string, std::string> record_times;
  std::string start_time, end_time;
  std::string netsh;
  // The text the run left at `where`; "<absent>" where it changed nothing, which from a clean start
  // means that there is no value.
  std::string text(const std::string& where) const {
    const auto found = changes.find(where);
    if (found == changes.end()) return "<absent>";
    if (!found->second.root) return "<gone>";
    return ansi_text(found->second);
  }
};

// The boxes of one execution; `mode` is the compatibility token, empty for none.
struct Choice {
  bool dep, admin, no_scaling;
  std::string mode;
  bool block_network;
};

int compat_entry_of(const std::string& mode) {
  const char* tokens[] = {"WIN95",    "WIN98",    "WIN2000", "WINXPSP2",
                          "WINXPSP3", "VISTARTM", "WIN7RTM", "WIN8RTM"};
  for (int entry = 0; entry < 8; ++entry)
    if (mode == tokens[entry]) return entry;
  return -1;
}

std::string console_flags(const Choice& choice) {
  std::string flags;
  if (choice.dep) flags += " --dep";
  if (choice.admin) flags += " --admin";
  if (choice.no_scaling) flags += " --no-scaling";
  if (!choice.mode.empty()) flags += " --mode " + choice.mode;
  if (choice.block_network) flags += " --block-network";
  return flags;
}

class WindowAndConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    remove_settings_file();
    DeleteFileA(netsh_log_.c_str());
  }
  void TearDown() override {
    remove_settings_file();
    DeleteFileA(netsh_log_.c_str());
    DeleteFileA(program_.c_str());
  }

  void through_window(const std::vector<Choice>& steps, bool refusing_firewall, Outcome& outcome) {
    measured_run(outcome, [&] {
      PravexApp app(environment(refusing_firewall));
      ASSERT_TRUE(app.main());
      for (const Choice& step : steps) {
        set_box(app, "数据保护", step.dep);
        set_box(app, "管理权限", step.admin);
        set_box(app, "禁止缩放", step.no_scaling);
        set_box(app, "兼容模式", !step.mode.empty());
        if (!step.mode.empty()) select_combo_entry(app.control(ids::kCompatList), compat_entry_of(step.mode));
        set_box(app, "禁止连网", step.block_network);
        set_box(app, "运行程序", false);
        set_text(app.control(ids::kPathBox), program_);
        click(app.find("执行任务"));
      }
      post_click(app.find("×"));
      EXPECT_EQ(app.wait_for_exit(), 0u);
    });
  }

  // The console answers 3 when the firewall refused a rule, 0 otherwise.
  void through_console(const std::vector<Choice>& steps, bool refusing_firewall, Outcome& outcome) {
    const std::string pravexc = sizeof(void*) == 8 ? "pravexc64.exe" : "pravexc.exe";
    measured_run(outcome, [&] {
      for (const Choice& step : steps) {
        const std::string arguments = "set \"" + program_ + "\"" + console_flags(step);
        EXPECT_EQ(run_console_program(pravexc, arguments, environment(refusing_firewall), console_output_),
                  refusing_firewall ? 3u : 0u)
            << arguments << "\n"
            << read_file(console_output_);
      }
    });
  }

  // Runs `act` from the clean machine, keeps what it changed, and makes the machine clean again. A new
  // prefix per run would cost half a minute; undoing exactly what the run changed, and checking that
  // nothing of it is left, gives the next run the same start.
  template <typename Act>
  void measured_run(Outcome& outcome, Act act) {
    DeleteFileA(netsh_log_.c_str());
    const RegistryState before = machine_state();
    outcome.start_time = local_time_text();
    act();
    outcome.end_time = local_time_text();
    const RegistryState changes = registry_changes(before, machine_state());
    outcome.netsh = read_file(netsh_log_);
    for (const auto& [where, entry] : changes) {
      const bool is_record = !entry.is_key && entry.root && entry.key == L"SOFTWARE\\Qvmt\\";
      if (is_record) {
        EXPECT_EQ(entry.type, static_cast<DWORD>(REG_SZ)) << where;
        outcome.record_times[where] = ansi_text(entry);
      } else {
        outcome.changes[where] = entry;
      }
    }
    undo_registry_changes(before, changes);
    DeleteFileA(netsh_log_.c_str());
    EXPECT_EQ(describe(registry_changes(before, machine_state())), "") << "the run was not undone";
  }

  // The stand-in netsh logs every command line; told to, it fails the rule and finds none.
  std::vector<std::string> environment(bool refusing_firewall) const {
    std::vector<std::string> entries{"PRAVEX_NETSH_LOG=" + netsh_log_};
    if (refusing_firewall) {
      entries.push_back("PRAVEX_NETSH_EXIT_ADD=1");
      entries.push_back("PRAVEX_NETSH_EXIT_SHOW=1");
    }
    return entries;
  }

  static void set_box(const PravexApp& app, const char* caption, bool ticked) {
    HWND box = app.find(caption, "Button");
    ASSERT_NE(box, nullptr) << caption;
    if (is_checked(box) != ticked) click(box);
  }

  // A path with blanks and GBK characters: both programs must store it byte for byte.
  const fixtures::TempDirectory folder_{"窗口 与 控制台"};
  const std::string program_ = folder_.path() + "演示 程序.exe";
  const std::string netsh_log_ = artifacts_dir() + "window-console-netsh-" + prefix_kind() + ".log";
  const std::string console_output_ = artifacts_dir() + "window-console-pravexc-" + prefix_kind() + ".txt";
};

std::string add_line(const std::string& rule, const std::string& path) {
  return "netsh advfirewall firewall add rule name=\"" + rule + "\"  dir=out  program=\"" + path +
         "\"  action=block\r\n";
}

std::string show_line(const std::string& rule) {
  return "netsh advfirewall firewall show rule name=\"" + rule + "\"  dir=out\r\n";
}

struct SameStateCase {
  const char* name;
  std::vector<Choice> steps;
  // What the window leaves, written out: "<absent>" for no value.
  std::string user_entry;
  std::string dep_entry;
  bool blocked;
  std::string rule = kRule;
  // The fixture copied to the program's path.
  const char* fixture = "target_app.exe";
  // Entries that Windows' own Compatibility tab wrote before either program ran.
  std::string others_user_entry = {};
  std::string others_machine_entry = {};
  // The stand-in netsh refuses the rule: no record, and the same command lines.
  bool refusing_firewall = false;
};

TEST_F(WindowAndConsoleTest, SameChoicesLeaveTheSameMachine) {
  const Choice nothing{false, false, false, "", false};
  const SameStateCase cases[] = {
      {"DEP, administrator and Windows 7",
       {{true, true, false, "WIN7RTM", false}},
       "RUNASADMIN WIN7RTM",
       "DisableNXShowUI",
       false},
      {"no scaling and no network", {{false, false, true, "", true}}, "HIGHDPIAWARE ", "<absent>", true},
      {"DEP alone", {{true, false, false, "", false}}, "<absent>", "DisableNXShowUI", false},
      {"everything ticked",
       {{true, true, true, "WINXPSP2", true}},
       "RUNASADMIN HIGHDPIAWARE WINXPSP2",
       "DisableNXShowUI",
       true},
      // Unticking takes the layer tokens away; the network block stays, in both.
      {"nothing ticked after a grant",
       {{true, true, false, "VISTARTM", true}, nothing},
       "<absent>",
       "<absent>",
       true},
      // The second block is refused as already done, by both.
      {"blocked twice",
       {{false, false, false, "", true}, {false, false, false, "", true}},
       "<absent>",
       "<absent>",
       true},
      // Without a product name the rule is named after the file: a GBK value name.
      {"a program without a product name",
       {{false, true, false, "", true}},
       "RUNASADMIN ",
       "<absent>",
       true,
       "演示程序",
       "target_app_no_product.exe"},
      {"others' tokens are kept",
       {{true, true, false, "", false}},
       "~ RUNASADMIN DISABLEDXMAXIMIZEDWINDOWEDMODE",
       "~ DisableNXShowUI RUNASADMIN WIN7RTM",
       false,
       kRule,
       "target_app.exe",
       "~ DISABLEDXMAXIMIZEDWINDOWEDMODE",
       "~ RUNASADMIN WIN7RTM"},
      {"the firewall refuses the rule",
       {{false, true, false, "WIN7RTM", true}},
       "RUNASADMIN WIN7RTM",
       "<absent>",
       false,
       kRule,
       "target_app.exe",
       "",
       "",
       true},
  };
  const std::string machine = on_64bit_prefix() ? "HKLM64" : "HKLM";
  const std::string user_value = registry_place("HKCU", kUserKey, program_);
  for (const SameStateCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CopyFileA((test_bin_dir() + c.fixture).c_str(), program_.c_str(), FALSE));
    const REGSAM machine_view = on_64bit_prefix() ? KEY_WOW64_64KEY : 0;
    if (!c.others_user_entry.empty()) {
      ASSERT_TRUE(store_registry_text(HKEY_CURRENT_USER, kUserKey, program_, c.others_user_entry, 0));
      ASSERT_TRUE(store_registry_text(HKEY_LOCAL_MACHINE, kMachineKey, program_, c.others_machine_entry,
                                      machine_view));
    }
    Outcome window, console;
    through_window(c.steps, c.refusing_firewall, window);
    through_console(c.steps, c.refusing_firewall, console);

    // The window's own outcome, against the values written out above.
    EXPECT_EQ(window.text(user_value), c.user_entry);
    EXPECT_EQ(window.text(registry_place(machine, kMachineKey, program_)), c.dep_entry);
    if (on_64bit_prefix()) {
      EXPECT_EQ(window.text(registry_place("HKLM32", kMachineKey, program_)), "<absent>");
    }
    EXPECT_EQ(window.text(registry_place(machine, kRecordKey + "\\Programs", c.rule)),
              c.blocked ? program_ : "<absent>");
    const std::string netsh = c.refusing_firewall ? add_line(c.rule, program_) + show_line(c.rule)
                              : c.blocked         ? add_line(c.rule, program_)
                                                  : "";
    EXPECT_EQ(window.netsh, netsh);

    // The console's, against the window's, byte for byte.
    EXPECT_EQ(describe(console.changes), describe(window.changes));
    EXPECT_EQ(console.netsh, window.netsh);
    const std::string record = registry_place(machine, kRecordKey, c.rule);
    // The record names must match; each holds the moment of its own run.
    for (const Outcome* run : {&window, &console}) {
      std::string names;
      for (const auto& [where, time] : run->record_times) names += where + "\n";
      EXPECT_EQ(names, c.blocked ? record + "\n" : "");
      const auto found = run->record_times.find(record);
      if (found == run->record_times.end()) continue;
      EXPECT_GE(found->second, run->start_time);
      EXPECT_LE(found->second, run->end_time);
      EXPECT_EQ(found->second.size(), run->start_time.size()) << found->second;
    }
    remove_registry_value(HKEY_CURRENT_USER, kUserKey, program_, 0);
    remove_registry_value(HKEY_LOCAL_MACHINE, kMachineKey, program_, machine_view);
  }
}

}  // namespace
}  // namespace pravex::e2e
