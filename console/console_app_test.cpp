/*
 * Runs run_console against FakeConsoleSystem, an in-memory machine, and checks exit codes, output
 * lines, JSON documents and which system calls were made. The fake answers set and remove with
 * preset results and records the path and choice it was given. It answers profile reads from its
 * `held` map, file reads and writes from its `files` map, and two environment variables. The exit
 * codes the tests expect are 0 for success, 1 for drift found by `test`, 2 for bad usage or a bad
 * profile, 3 for a failed item and 4 for missing rights or a registry access denial. Most tests
 * also expect the summary as the last output line.
 */
#include "console/console_app.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

namespace pravex {
namespace {

// A machine with one program, C:\Tools\demo.exe, and an administrator unless told otherwise.
class FakeConsoleSystem : public ConsoleSystem {
 public:
  // Defaults to true so that every test reaches its verb; the rights test sets it to false.
  bool administrator = true;
  // Returned unchanged by every set_permissions call, whatever the path or choice; a
  // default-constructed value unless the test sets one.
  ItemResult set_answer;
  ItemResult remove_answer;
  // Each path handed to set_permissions, in order; the profile tests treat an empty vector as
  // proof that nothing was written.
  std::vector<std::string> set_paths;
  // Overwritten by every set_permissions call, so it holds only the latest choice.
  PermissionChoice last_choice;
  RemovalChoice last_removal;
  // Counts only set, remove, dep_info and list calls; reads of rights, paths, held items, files
  // and variables are not counted, so a run that only reads leaves it at zero.
  int calls = 0;

  bool is_administrator() override { return administrator; }
  // Any path holding the byte 0xF0 counts as unrepresentable, which the usage test uses to get
  // exit code 2.
  bool path_representable(const std::string& path) override { return path.find("\xF0") == std::string::npos; }
  bool file_exists(const std::string& path) override {
    // Only these two files exist, so gone.exe drifts or fails in the profile tests.
    return path == "C:\\Tools\\demo.exe" || path == "C:\\Program Files\\App\\app.exe";
  }
  // Does not update `held`, so a later current_item still returns the state from before the write.
  ItemResult set_permissions(const std::string& path, const PermissionChoice& choice) override {
    ++calls;
    set_paths.push_back(path);
    last_choice = choice;
    return set_answer;
  }
  // The path is ignored; only the latest removal choice is kept.
  ItemResult remove_permissions(const std::string&, const RemovalChoice& choice) override {
    ++calls;
    last_removal = choice;
    return remove_answer;
  }
  // A fixed verdict, read only by the JSON test.
  DepVerdict dep_info(const std::string&) override {
    ++calls;
    return {"OptIn", "32-bit", false, "policy is OptIn"};
  }
  // One user entry, no DEP entries, one blocked program and one warning; these give the list
  // summary "1 user entries, 0 DEP entries, 1 blocked programs".
  ListReport list_permissions() override {
    ++calls;
    return {
        {{"Demo", "C:\\Tools\\demo.exe", "admin"}}, {}, {{"Demo", "2026-12-13", ""}}, {"list incomplete"}};
  }
  // What the machine holds, by path; a program not named holds nothing.
  std::map<std::string, ProfileItem> held;
  // In-memory file system keyed by path: write_file stores here, so the export test reads out.json
  // back from this map.
  std::map<std::string, std::string> files;
  // A path not in `held` yields an item with present false, which is how old.exe, wanted absent,
  // comes out as a match.
  ProfileItem current_item(const std::string& path) override {
    const auto found = held.find(path);
    if (found != held.end()) return found->second;
    ProfileItem none;
    none.path = path;
    none.present = false;
    return none;
  }
  // std::map order sorts by path, so "C:\Program Files\App\app.exe" comes before
  // "C:\Tools\demo.exe", the order the export test expects.
  std::vector<ProfileItem> managed_items() override {
    std::vector<ProfileItem> items;
    for (const auto& entry : held) items.push_back(entry.second);
    return items;
  }
  // An unknown path gives nullopt, which makes "missing.json" a bad profile with exit code 2.
  std::optional<std::string> read_file(const std::string& path) override {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  // Always succeeds and replaces any earlier text at the same path.
  bool write_file(const std::string& path, const std::string& text) override {
    files[path] = text;
    return true;
  }
  // Only these two names resolve, so a profile naming %NOSUCH% is rejected with exit code 2.
  std::optional<std::string> variable(const std::string& name) override {
    // The profile tests expect %ProgramFiles% to expand to this value, e.g. gone.exe is reported
    // as "C:\Program Files\gone.exe".
    if (name == "ProgramW6432") return "C:\\Program Files";
    if (name == "ProgramFiles") return "C:\\Program Files (x86)";
    return std::nullopt;
  }
};

// Swaps the argument order so that tests read as run(system, args).
ConsoleRun run(FakeConsoleSystem& system, std::vector<std::string> args) { return run_console(args, system); }

// Drops the final character, expected to be a newline, then takes what follows the last newline;
// with no newline left, npos + 1 wraps to 0 and the whole body is returned. Example: "a\nb\n"
// gives "b".
std::string last_line(const std::string& output) {
  const std::string body = output.substr(0, output.size() - 1);
  return body.substr(body.rfind('\n') + 1);
}

// Covers no arguments, an unknown verb, a missing path, an unknown mode, an unknown option, an
// empty path, an unrepresentable path and an extra argument; each must fail before any system
// call.
TEST(ConsoleUsage, BadArgumentsGiveTwoWithOneFatalLineAndChangeNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"set"},
      {"set", "C:\\Tools\\demo.exe", "--mode", "WIN10"},
      {"set", "C:\\Tools\\demo.exe", "--unknown"},
      {"set", ""},
      {"set", "C:\\Tools\\\xF0\x9F\x98\x80.exe"},
      {"remove", "C:\\Tools\\demo.exe", "extra"},
  };
  // A fresh fake per case so that `calls` starts at zero each time.
  for (const auto& args : cases) {
    FakeConsoleSystem system;
    const ConsoleRun result = run(system, args);
    SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.fatal.find('\n'), std::string::npos);
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(result.fatal.rfind("pravexc: ", 0), 0u);
    EXPECT_EQ(system.calls, 0);
    EXPECT_EQ(last_line(result.output).rfind("nothing was changed: ", 0), 0u);
  }
}

// Rights are checked before any other call, even for `list`, which only reads.
TEST(ConsoleRights, WithoutAdministratorRightsEveryVerbGivesFourAndTouchesNothing) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"set", "C:\\Tools\\demo.exe", "--dep"}, {"remove", "C:\\Tools\\demo.exe"}, {"list", "--json"}}) {
    FakeConsoleSystem system;
    system.administrator = false;
    const ConsoleRun result = run(system, args);
    EXPECT_EQ(result.exit_code, 4);
    EXPECT_EQ(result.fatal, "pravexc: administrator rights are required");
    EXPECT_EQ(system.calls, 0);
  }
}

// The mode token is matched in any case ("win7rtm" gives index 7); DEP stays off because --dep is
// not named.
TEST(ConsoleSet, OptionsBecomeTheWindowsBoxes) {
  FakeConsoleSystem system;
  system.set_answer = {ItemState::Changed, {"report line"}, "", false};
  const ConsoleRun result = run(system, {"set", "C:\\Tools\\demo.exe", "--admin", "--no-scaling", "--mode",
                                         "win7rtm", "--block-network"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(result.fatal.empty());
  EXPECT_FALSE(system.last_choice.dep);
  EXPECT_TRUE(system.last_choice.admin);
  EXPECT_TRUE(system.last_choice.no_scaling);
  EXPECT_EQ(system.last_choice.compat_index, 7);
  EXPECT_TRUE(system.last_choice.block_network);
  // The output is the item line, its report lines indented by two spaces, then the summary.
  EXPECT_EQ(result.output, "C:\\Tools\\demo.exe: changed\n  report line\nset: 1 item, changed\n");
}

// The same fake serves both runs; the second run overwrites last_choice, so all_users must be
// false again.
TEST(ConsoleSet, AllUsersIsPassedOnOnlyWhenNamed) {
  FakeConsoleSystem system;
  run(system, {"set", "C:\\Tools\\demo.exe", "--admin", "--all-users"});
  EXPECT_TRUE(system.last_choice.all_users);
  EXPECT_TRUE(system.last_choice.admin);
  run(system, {"set", "C:\\Tools\\demo.exe", "--admin"});
  EXPECT_FALSE(system.last_choice.all_users);
  // `set` is the window's task: what else the machine-wide entry holds stays.
  EXPECT_FALSE(system.last_choice.only_this_scope);
}

// The last case answers Changed, yet the item fails with exit code 3 because the file does not
// exist; a failure with access_denied gives 4 instead of 3.
TEST(ConsoleSet, OutcomesGiveTheirExitCodes) {
  struct Case {
    const char* path;
    ItemResult answer;
    int exit_code;
    const char* summary;
  };
  const Case cases[] = {
      {"C:\\Tools\\demo.exe", {ItemState::Unchanged, {}, "", false}, 0, "set: 1 item, unchanged"},
      {"C:\\Tools\\demo.exe", {ItemState::Failed, {}, "not stored", false}, 3, "set: 1 item, failed"},
      {"C:\\Tools\\demo.exe", {ItemState::Failed, {}, "access denied", true}, 4, "set: 1 item, failed"},
      {"C:\\Tools\\gone.exe", {ItemState::Changed, {}, "", false}, 3, "set: 1 item, failed"},
  };
  for (const Case& c : cases) {
    FakeConsoleSystem system;
    system.set_answer = c.answer;
    const ConsoleRun result = run(system, {"set", c.path, "--dep"});
    EXPECT_EQ(result.exit_code, c.exit_code) << c.path;
    EXPECT_EQ(last_line(result.output), c.summary);
    EXPECT_TRUE(result.fatal.empty());
  }
}

// Without --dep or another named permission, `remove` asks for layers, DEP and network together;
// naming one asks for that one alone.
TEST(ConsoleRemove, NoNamedPermissionRemovesAllThree) {
  FakeConsoleSystem system;
  run(system, {"remove", "C:\\Tools\\demo.exe"});
  EXPECT_TRUE(system.last_removal.layers && system.last_removal.dep && system.last_removal.network);
  run(system, {"remove", "C:\\Tools\\demo.exe", "--dep"});
  EXPECT_FALSE(system.last_removal.layers);
  EXPECT_TRUE(system.last_removal.dep);
  EXPECT_FALSE(system.last_removal.network);
}

// The JSON flag works before or after the verb, and even a usage error (the unknown mode "X")
// still prints a parsable document with exit code 2.
TEST(ConsoleJson, EveryVerbPrintsOneParsableDocument) {
  FakeConsoleSystem system;
  system.set_answer = {ItemState::Failed, {"\xE5\xB7\xB2"}, "not stored", false};
  const std::vector<std::vector<std::string>> cases = {
      {"set", "C:\\Tools\\demo.exe", "--json"},
      {"--json", "remove", "C:\\Tools\\demo.exe"},
      {"dep-info", "C:\\Tools\\demo.exe", "--json"},
      {"list", "--json"},
      {"--json", "set", "C:\\Tools\\demo.exe", "--mode", "X"}};
  // The first set fails because set_answer is Failed, so its document carries 3; the others
  // succeed or fail on usage.
  const int codes[] = {3, 0, 0, 0, 2};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ConsoleRun result = run(system, cases[i]);
    // With exceptions turned off, nlohmann::json returns a discarded value on bad input instead of
    // throwing.
    const nlohmann::json document = nlohmann::json::parse(result.output, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << result.output;
    EXPECT_EQ(document["exitCode"], codes[i]);
    EXPECT_TRUE(document["summary"].is_string());
  }
  const nlohmann::json set = nlohmann::json::parse(run(system, cases[0]).output);
  EXPECT_EQ(set["items"][0]["state"], "failed");
  // Report lines pass into the JSON as the same UTF-8 bytes.
  EXPECT_EQ(set["items"][0]["report"][0], "\xE5\xB7\xB2");
  const nlohmann::json list = nlohmann::json::parse(run(system, cases[3]).output);
  EXPECT_EQ(list["userEntries"][0]["path"], "C:\\Tools\\demo.exe");
  EXPECT_EQ(list["blocked"][0]["name"], "Demo");
  EXPECT_EQ(list["warnings"][0], "list incomplete");
}

// A warning does not change the exit code; it appears as a "warning: " line before the summary.
TEST(ConsoleList, WarningsStayInTheOutputAndTheSummaryComesLast) {
  FakeConsoleSystem system;
  const ConsoleRun result = run(system, {"list"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(result.fatal.empty());
  EXPECT_NE(result.output.find("warning: list incomplete\n"), std::string::npos);
  EXPECT_EQ(last_line(result.output), "list: 1 user entries, 0 DEP entries, 1 blocked programs");
}

// Mode tokens map to fixed indexes (WIN95 1, WINXPSP3 5, WIN8RTM 8); any other token, and the
// empty one, gives -1.
TEST(ConsoleModes, TokensInAnyCaseAndNothingElse) {
  EXPECT_EQ(compat_index_of_mode("WIN95"), 1);
  EXPECT_EQ(compat_index_of_mode("winxpsp3"), 5);
  EXPECT_EQ(compat_index_of_mode("WIN8RTM"), 8);
  EXPECT_EQ(compat_index_of_mode("WIN81RTM"), -1);
  EXPECT_EQ(compat_index_of_mode(""), -1);
}

// demo.exe is wanted with DEP and Windows 7; the machine holds it with DEP alone.
constexpr const char* kProfile = R"({"version": 1, "items": [
  {"path": "C:\\Tools\\demo.exe", "dep": true, "mode": "WIN7RTM"},
  {"path": "%ProgramFiles%\\gone.exe", "admin": true},
  {"path": "C:\\Tools\\old.exe", "ensure": "absent"}
]})";

// The profile wants demo.exe with DEP and WIN7RTM while only DEP is held; gone.exe's expanded path
// does not exist; old.exe is wanted absent and is not held. So two of the three items drift.
FakeConsoleSystem machine_with_drift() {
  FakeConsoleSystem system;
  system.files["p.json"] = kProfile;
  ProfileItem demo;
  demo.path = "C:\\Tools\\demo.exe";
  demo.dep = true;
  system.held[demo.path] = demo;
  system.set_answer = {ItemState::Changed, {}, "", false};
  return system;
}

// `test` reports drift with exit code 1 and never calls set_permissions.
TEST(ConsoleProfiles, TestReportsDriftWithoutWriting) {
  FakeConsoleSystem system = machine_with_drift();
  const ConsoleRun result = run(system, {"test", "p.json"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.fatal.empty());
  EXPECT_NE(result.output.find("C:\\Tools\\demo.exe: drift (mode differs)\n"), std::string::npos);
  EXPECT_NE(result.output.find("C:\\Program Files\\gone.exe: drift (the program does not exist)\n"),
            std::string::npos);
  EXPECT_NE(result.output.find("C:\\Tools\\old.exe: match\n"), std::string::npos);
  EXPECT_EQ(last_line(result.output), "test: 3 items, 2 drifted");
  EXPECT_TRUE(system.set_paths.empty());
}

// Only demo.exe is written, with both DEP and compat index 7; gone.exe fails because its file is
// missing, and old.exe needs nothing, giving "1 changed, 1 failed" and exit code 3.
TEST(ConsoleProfiles, ApplyChangesTheDriftAndNamesTheMissingProgram) {
  FakeConsoleSystem system = machine_with_drift();
  const ConsoleRun result = run(system, {"apply", "p.json"});
  EXPECT_EQ(result.exit_code, 3);
  ASSERT_EQ(system.set_paths, std::vector<std::string>{"C:\\Tools\\demo.exe"});
  EXPECT_TRUE(system.last_choice.dep);
  EXPECT_EQ(system.last_choice.compat_index, 7);
  EXPECT_NE(result.output.find("C:\\Program Files\\gone.exe: failed"), std::string::npos);
  EXPECT_EQ(last_line(result.output), "apply: 3 items, 1 changed, 1 failed");
}

// A dry run exits 0 despite the drift and makes no counted calls; a profile that matches the held
// state also leads to no writes for apply or test.
TEST(ConsoleProfiles, DryRunAndMatchingMachinesWriteNothing) {
  FakeConsoleSystem system = machine_with_drift();
  const ConsoleRun dry = run(system, {"apply", "p.json", "--dry-run"});
  EXPECT_EQ(dry.exit_code, 0);
  EXPECT_EQ(last_line(dry.output), "apply --dry-run: 3 items, 2 drifted");
  EXPECT_EQ(system.calls, 0);
  // This profile wants exactly what is held for demo.exe, so nothing drifts.
  system.files["p.json"] = R"({"version": 1, "items": [{"path": "C:\\Tools\\demo.exe", "dep": true}]})";
  EXPECT_EQ(run(system, {"apply", "p.json"}).exit_code, 0);
  EXPECT_EQ(run(system, {"test", "p.json"}).exit_code, 0);
  EXPECT_EQ(system.calls, 0);
}

// Truncated JSON, an unknown variable and an unknown mode are each rejected as a whole before any
// item is touched; a missing file also gives 2.
TEST(ConsoleProfiles, BadProfilesGiveTwoAndTouchNothing) {
  const std::vector<std::string> profiles = {
      "{\"version\": 1, \"items\": [", "{\"version\": 1, \"items\": [{\"path\": \"%NOSUCH%\\\\a.exe\"}]}",
      "{\"version\": 1, \"items\": [{\"path\": \"C:\\\\a.exe\", \"mode\": \"WIN10\"}]}"};
  for (const std::string& profile : profiles) {
    FakeConsoleSystem system = machine_with_drift();
    system.files["p.json"] = profile;
    const ConsoleRun result = run(system, {"apply", "p.json"});
    EXPECT_EQ(result.exit_code, 2) << profile;
    EXPECT_FALSE(result.fatal.empty());
    EXPECT_EQ(system.calls, 0);
  }
  FakeConsoleSystem system;
  EXPECT_EQ(run(system, {"apply", "missing.json"}).exit_code, 2);
}

// Where the user tokens live is part of the state: an item for all users drifts while they are per-user,
// and apply hands the scope on. Without user tokens the scope does not matter.
TEST(ConsoleProfiles, ScopeOfTheUserTokensIsCompared) {
  const struct {
    const char* name;
    bool wanted_all_users, wanted_admin, held_all_users, held_admin;
    int exit_code;
    const char* line;
  } cases[] = {
      {"per-user held, all users wanted", true, true, false, true, 1,
       "C:\\Tools\\demo.exe: drift (scope differs)"},
      {"all users held, per-user wanted", false, true, true, true, 1,
       "C:\\Tools\\demo.exe: drift (scope differs)"},
      {"all users held and wanted", true, true, true, true, 0, "C:\\Tools\\demo.exe: match"},
      {"DEP alone, scopes differ", true, false, false, false, 0, "C:\\Tools\\demo.exe: match"},
  };
  // A fresh fake per case, holding DEP plus the case's admin and scope flags.
  for (const auto& c : cases) {
    FakeConsoleSystem system;
    ProfileItem held;
    held.path = "C:\\Tools\\demo.exe";
    held.dep = true;
    held.admin = c.held_admin;
    held.all_users = c.held_all_users;
    system.held[held.path] = held;
    // For the first case this builds {"path": "C:\Tools\demo.exe", "dep": true, "admin": true,
    // "scope": "allUsers"}.
    system.files["p.json"] =
        std::string(R"({"version": 1, "items": [{"path": "C:\\Tools\\demo.exe", "dep": true, "admin": )") +
        (c.wanted_admin ? "true" : "false") + R"(, "scope": ")" + (c.wanted_all_users ? "allUsers" : "user") +
        R"("}]})";
    const ConsoleRun result = run(system, {"test", "p.json"});
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(result.output.substr(0, result.output.find('\n')), c.line) << c.name;
    // Apply runs on the same fake after test, so set_paths shows whether apply wrote anything.
    run(system, {"apply", "p.json"});
    if (c.exit_code == 1) {
      EXPECT_EQ(system.set_paths, std::vector<std::string>{"C:\\Tools\\demo.exe"}) << c.name;
      EXPECT_EQ(system.last_choice.all_users, c.wanted_all_users) << c.name;
      // Unlike `set`, an apply asks for the wanted scope alone.
      EXPECT_TRUE(system.last_choice.only_this_scope) << c.name;
    } else {
      EXPECT_TRUE(system.set_paths.empty()) << c.name;
    }
  }
}

// A write the registry refused for want of rights is no partial failure: the engines must see 4.
TEST(ConsoleProfiles, AccessDeniedDuringApplyGivesFour) {
  // demo.exe is denied and gone.exe fails as missing, giving "0 changed, 2 failed"; one denial
  // turns the exit code into 4.
  FakeConsoleSystem system = machine_with_drift();
  system.set_answer = {ItemState::Failed, {}, "access to the registry was denied", true};
  const ConsoleRun result = run(system, {"apply", "p.json"});
  EXPECT_EQ(result.exit_code, 4);
  EXPECT_TRUE(result.fatal.empty());
  EXPECT_EQ(last_line(result.output), "apply: 3 items, 0 changed, 2 failed");
  // The same failure without access_denied gives 3.
  system.set_answer = {ItemState::Failed, {}, "not stored", false};
  EXPECT_EQ(run(system, {"apply", "p.json"}).exit_code, 3);
}

// Two held items are exported; --portable turns the "C:\Program Files" prefix back into
// %ProgramFiles%, and the map order puts app.exe first.
TEST(ConsoleProfiles, ExportWritesWhatTheMachineHolds) {
  FakeConsoleSystem system = machine_with_drift();
  ProfileItem app;
  app.path = "C:\\Program Files\\App\\app.exe";
  app.admin = true;
  app.all_users = true;
  system.held[app.path] = app;
  const ConsoleRun result = run(system, {"export", "--portable", "-o", "out.json"});
  EXPECT_EQ(result.exit_code, 0);
  // The predicate given here accepts every string.
  const ProfileRead read = read_profile(system.files["out.json"], [](const std::string&) { return true; });
  ASSERT_TRUE(read.profile) << read.error;
  ASSERT_EQ(read.profile->items.size(), 2u);
  EXPECT_EQ(read.profile->items[0].path, "%ProgramFiles%\\App\\app.exe");
  EXPECT_TRUE(read.profile->items[0].admin);
  EXPECT_TRUE(read.profile->items[0].all_users);
  EXPECT_NE(system.files["out.json"].find("\"scope\":\"allUsers\""), std::string::npos);
  EXPECT_FALSE(read.profile->items[1].all_users);
  EXPECT_EQ(read.profile->items[1].path, "C:\\Tools\\demo.exe");
  EXPECT_EQ(last_line(result.output), "export: 2 items written to out.json");
}

}  // namespace
}  // namespace pravex
