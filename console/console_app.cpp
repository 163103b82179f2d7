/*
 * Runs the console verbs. run_console builds a CLI11 parser whose subcommands all write into one
 * shared Options, parses the arguments, refuses to go on without administrator rights, and then
 * calls the one verb that was parsed. Each verb reaches the machine only through ConsoleSystem and
 * fills a VerbAnswer. printed() turns that answer into either text lines followed by a summary or
 * a single JSON document, and returns it with the exit code. apply and test share run_profile: it
 * expands a profile's paths, compares each item with what the machine holds and, for apply, writes
 * only the items that drift.
 */
#include "console/console_app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "base/gbk_text.h"
#include "tasks/layer_string.h"

namespace pravex {

namespace {

using Json = nlohmann::json;

// Unchanged breaks out to the shared return, so it gets "unchanged" through the last line.
const char* state_name(ItemState state) {
  switch (state) {
    case ItemState::Changed: return "changed";
    case ItemState::Failed: return "failed";
    case ItemState::Unchanged: break;
  }
  return "unchanged";
}

// One verb's answer before it is printed: its items or its document, and its summary.
struct VerbAnswer {
  // Stays kExitSuccess unless the verb or a refusal sets it; printed() copies it into the run
  // unchanged.
  int exit_code = kExitSuccess;
  std::vector<std::string> lines;
  Json document = Json::object();
  std::string summary;
  // Set only by refusals, usage_failure and the missing administrator rights; printed() hands it
  // on as the standard-error line.
  std::string fatal;
  bool bare = false;  // the lines are a document of their own (an exported profile): no summary after them
};

// One instance is bound by every subcommand, so after parsing it holds only the options of the
// verb that was named. set's --dep fills choice.dep, while remove's --dep fills removal.dep.
struct Options {
  bool json = false;
  bool dry_run = false;
  bool portable = false;
  std::string profile;
  std::string output_file;
  std::string path;
  PermissionChoice choice;
  std::string mode;
  RemovalChoice removal;
};

// A path the tool cannot use as a value name or on a command line; empty when it can be used.
std::string path_refusal(ConsoleSystem& system, const std::string& path) {
  // A path made only of blanks counts as empty, and the GBK check is not reached for it.
  if (trim_blanks(path).empty()) return "the program path is empty";
  if (!system.path_representable(path)) return "the program path cannot be written in the GBK code page";
  return {};
}

Json item_document(const std::string& path, const ItemResult& item) {
  Json document{{"path", path}, {"state", state_name(item.state)}, {"report", item.report}};
  // "failure" appears in the JSON only when there is one, while "report" is always written, even
  // as an empty array.
  if (!item.failure.empty()) document["failure"] = item.failure;
  return document;
}

VerbAnswer answer_for_item(const char* verb, const std::string& path, const ItemResult& item) {
  VerbAnswer answer;
  answer.lines.push_back(path + ": " + state_name(item.state));
  for (const std::string& line : item.report) answer.lines.push_back("  " + line);
  if (!item.failure.empty()) answer.lines.push_back("  failed: " + item.failure);
  answer.document = {{"verb", verb}, {"items", Json::array({item_document(path, item)})}};
  // Only a failed item changes the code: 4 when the failure was a denied access, 3 otherwise.
  // Changed and unchanged both leave 0.
  if (item.state == ItemState::Failed) answer.exit_code = item.access_denied ? kExitNoRights : kExitPartial;
  answer.summary = std::string(verb) + ": 1 item, " + state_name(item.state);
  return answer;
}

// Exit 2 with no lines. In JSON mode the document is then only {"exitCode":2,"summary":"nothing
// was changed: ..."}.
VerbAnswer usage_failure(const std::string& reason) {
  VerbAnswer answer;
  answer.exit_code = kExitUsage;
  answer.fatal = "pravexc: " + reason;
  answer.summary = "nothing was changed: " + reason;
  return answer;
}

// Reported as a failed item rather than a usage error. Because access_denied stays false, the exit
// code is 3.
VerbAnswer missing_program(const char* verb, const std::string& path) {
  ItemResult item;
  item.state = ItemState::Failed;
  item.failure = "the program does not exist";
  return answer_for_item(verb, path, item);
}

VerbAnswer run_set(ConsoleSystem& system, Options& options) {
  if (const std::string refusal = path_refusal(system, options.path); !refusal.empty())
    return usage_failure(refusal);
  // compat_index is overwritten only when --mode was given; without it the value stays 0, which
  // means no mode. An unknown token is a usage error (2), and it is caught before the file's
  // existence is checked.
  if (!options.mode.empty()) {
    options.choice.compat_index = compat_index_of_mode(options.mode);
    if (options.choice.compat_index < 0) return usage_failure("unknown mode " + options.mode);
  }
  if (!system.file_exists(options.path)) return missing_program("set", options.path);
  return answer_for_item("set", options.path, system.set_permissions(options.path, options.choice));
}

VerbAnswer run_remove(ConsoleSystem& system, Options& options) {
  if (const std::string refusal = path_refusal(system, options.path); !refusal.empty())
    return usage_failure(refusal);
  // No --layers, --dep or --network means all three are removed. No existence check is made here,
  // unlike set and dep-info.
  RemovalChoice removal = options.removal;
  if (!removal.layers && !removal.dep && !removal.network) removal = {true, true, true};
  return answer_for_item("remove", options.path, system.remove_permissions(options.path, removal));
}

VerbAnswer run_dep_info(ConsoleSystem& system, Options& options) {
  if (const std::string refusal = path_refusal(system, options.path); !refusal.empty())
    return usage_failure(refusal);
  if (!system.file_exists(options.path)) return missing_program("dep-info", options.path);
  const DepVerdict verdict = system.dep_info(options.path);
  VerbAnswer answer;
  const std::string effect = verdict.effective ? "an exclusion takes effect" : "an exclusion has no effect";
  answer.lines = {options.path, "  policy: " + verdict.policy, "  image: " + verdict.image,
                  "  effect: " + effect};
  if (!verdict.note.empty()) answer.lines.push_back("  " + verdict.note);
  answer.document = {{"verb", "dep-info"},     {"path", options.path},           {"policy", verdict.policy},
                     {"image", verdict.image}, {"effective", verdict.effective}, {"note", verdict.note}};
  answer.summary = "dep-info: policy " + verdict.policy + ", " + effect;
  return answer;
}

Json rows_document(const std::vector<ListRow>& rows) {
  Json list = Json::array();
  for (const ListRow& row : rows)
    list.push_back({{"name", row.name}, {"path", row.path}, {"permission", row.permission}});
  return list;
}

void add_list_lines(std::vector<std::string>& lines, const char* title, const std::vector<ListRow>& rows) {
  // The title carries the count, for example "DEP entries (2)", and it is printed even when the
  // list is empty.
  lines.push_back(std::string(title) + " (" + std::to_string(rows.size()) + ")");
  for (const ListRow& row : rows) {
    std::string line = "  " + row.name;
    // The path and permission columns are joined with " | " only when they are non-empty, so a row
    // with neither is just its indented name.
    if (!row.path.empty()) line += " | " + row.path;
    if (!row.permission.empty()) line += " | " + row.permission;
    lines.push_back(line);
  }
}

VerbAnswer run_list(ConsoleSystem& system, Options&) {
  const ListReport report = system.list_permissions();
  VerbAnswer answer;
  add_list_lines(answer.lines, "user entries", report.user_entries);
  add_list_lines(answer.lines, "DEP entries", report.dep_entries);
  add_list_lines(answer.lines, "blocked programs", report.blocked);
  // Each note is appended after the three lists as a "warning: " line, and appears as the
  // "warnings" array in JSON.
  for (const std::string& note : report.notes) answer.lines.push_back("warning: " + note);
  answer.document = {{"verb", "list"},
                     {"userEntries", rows_document(report.user_entries)},
                     {"depEntries", rows_document(report.dep_entries)},
                     {"blocked", rows_document(report.blocked)},
                     {"warnings", report.notes}};
  answer.summary = "list: " + std::to_string(report.user_entries.size()) + " user entries, " +
                   std::to_string(report.dep_entries.size()) + " DEP entries, " +
                   std::to_string(report.blocked.size()) + " blocked programs";
  return answer;
}

// The items of a profile with their paths expanded; an error names the item that cannot be used.
struct ExpandedProfile {
  std::vector<ProfileItem> items;
  std::string error;
};

ExpandedProfile expanded_profile(ConsoleSystem& system, const std::string& file) {
  const std::optional<std::string> text = system.read_file(file);
  // Every failure here, reading, parsing or expanding, ends as usage_failure in run_profile, so a
  // bad profile stops apply before it writes anything.
  if (!text) return {{}, "cannot read the profile " + file};
  const ProfileRead read =
      read_profile(*text, [&system](const std::string& path) { return system.path_representable(path); });
  if (!read.profile) return {{}, read.error};
  ExpandedProfile expanded;
  const VariableLookup lookup = [&system](const std::string& name) { return system.variable(name); };
  for (std::size_t i = 0; i < read.profile->items.size(); ++i) {
    ProfileItem item = read.profile->items[i];
    const std::optional<std::string> path = expand_variables(item.path, lookup);
    // Items are numbered from 1 in messages. The third item with an unset variable gives "item 3:
    // a variable in the path is not set", and the whole profile is refused.
    const std::string where = "item " + std::to_string(i + 1);
    if (!path) return {{}, where + ": a variable in the path is not set"};
    if (!system.path_representable(*path))
      return {{}, where + ": the path cannot be written in the GBK code page"};
    item.path = *path;
    expanded.items.push_back(item);
  }
  return expanded;
}

// What differs between the machine and an item; empty when they match.
std::string drift_of(const ProfileItem& wanted, const ProfileItem& held) {
  // When the profile wants the program absent, only presence matters; the held flags are not
  // compared.
  if (!wanted.present) return held.present ? "holds permissions, the profile wants none" : "";
  if (!held.present) return "holds no permission";
  std::string drift;
  const auto differ = [&drift](bool a, bool b, const char* name) {
    if (a != b) drift += std::string(drift.empty() ? "" : ", ") + name + (a ? " missing" : " not wanted");
  };
  // Each flag that differs adds "<name> missing" when wanted but not held, or "<name> not wanted"
  // otherwise. For example, wanted {dep} and held {compat_index 2} give "dep missing, mode
  // differs".
  differ(wanted.dep, held.dep, "dep");
  differ(wanted.admin, held.admin, "admin");
  differ(wanted.no_scaling, held.no_scaling, "noScaling");
  differ(wanted.block_network, held.block_network, "blockNetwork");
  if (wanted.compat_index != held.compat_index)
    drift += std::string(drift.empty() ? "" : ", ") + "mode differs";
  // Where the user tokens live matters only where there are some.
  const auto has_user_tokens = [](const ProfileItem& item) {
    return item.admin || item.no_scaling || item.compat_index > 0;
  };
  // If neither side has admin, no scaling or a mode, a different all_users value is not drift.
  if ((has_user_tokens(wanted) || has_user_tokens(held)) && wanted.all_users != held.all_users)
    drift += std::string(drift.empty() ? "" : ", ") + "scope differs";
  return drift;
}

ItemResult apply_item(ConsoleSystem& system, const ProfileItem& item, const ProfileItem& held) {
  // An item the profile wants absent loses all three permissions.
  if (!item.present) return system.remove_permissions(item.path, {true, true, true});
  // The last field, only_this_scope, is set so that the item's user tokens end up in exactly one
  // of the per-user and machine-wide entries, as the profile names.
  ItemResult result = system.set_permissions(
      item.path,
      {item.dep, item.admin, item.no_scaling, item.compat_index, item.block_network, item.all_users, true});
  // Unticking the network box blocks nothing more but unblocks nothing either: that is a removal.
  if (held.block_network && !item.block_network && result.state != ItemState::Failed) {
    ItemResult unblocked = system.remove_permissions(item.path, {false, false, true});
    result.report.insert(result.report.end(), unblocked.report.begin(), unblocked.report.end());
    // The merged state takes the unblock's outcome unless it was Unchanged. An unchanged set
    // followed by a changed unblock therefore counts as Changed. Failure and access_denied are
    // taken from the unblock.
    if (unblocked.state != ItemState::Unchanged) result.state = unblocked.state;
    result.failure = unblocked.failure;
    result.access_denied = unblocked.access_denied;
  }
  return result;
}

// apply and test: the same comparison, with or without the writes.
VerbAnswer run_profile(ConsoleSystem& system, const Options& options, const char* verb, bool write) {
  const ExpandedProfile profile = expanded_profile(system, options.profile);
  if (!profile.error.empty()) return usage_failure(profile.error);
  VerbAnswer answer;
  Json items = Json::array();
  int changed = 0, drifted = 0, failed = 0, denied = 0;
  for (const ProfileItem& item : profile.items) {
    ItemResult result;
    // Only items wanted present need the file. An item wanted absent is compared even when its
    // program is gone.
    const bool missing = item.present && !system.file_exists(item.path);
    const std::string drift =
        missing ? "the program does not exist" : drift_of(item, system.current_item(item.path));
    // Without writes, result stays a default Unchanged item with an empty report. Its state is
    // replaced below by "match" or "drift".
    if (missing && write) {
      result = {ItemState::Failed, {}, drift, false};
    } else if (!drift.empty() && write) {
      // A matching item is never written, so apply on a matching machine reports every item as
      // unchanged.
      result = apply_item(system, item, system.current_item(item.path));
    }
    drifted += drift.empty() ? 0 : 1;
    changed += result.state == ItemState::Changed ? 1 : 0;
    failed += result.state == ItemState::Failed ? 1 : 0;
    denied += result.state == ItemState::Failed && result.access_denied ? 1 : 0;
    const char* state = !write ? (drift.empty() ? "match" : "drift") : state_name(result.state);
    answer.lines.push_back(item.path + ": " + state + (drift.empty() ? "" : " (" + drift + ")"));
    for (const std::string& line : result.report) answer.lines.push_back("  " + line);
    // A missing program's failure equals its drift text, which is already shown in parentheses, so
    // it is not printed twice.
    if (!result.failure.empty() && result.failure != drift)
      answer.lines.push_back("  failed: " + result.failure);
    Json document = item_document(item.path, result);
    document["state"] = state;
    if (!drift.empty()) document["drift"] = drift;
    items.push_back(document);
  }
  answer.document = {{"verb", verb}, {"items", items}};
  const std::string count = std::to_string(profile.items.size()) + " items, ";
  if (write) {
    // Denied access outranks other failures. For example, 5 items with 2 changed and 1 failed
    // without denial give exit 3 and "apply: 5 items, 2 changed, 1 failed".
    answer.exit_code = denied > 0 ? kExitNoRights : failed > 0 ? kExitPartial : kExitSuccess;
    answer.summary = std::string(verb) + ": " + count + std::to_string(changed) + " changed, " +
                     std::to_string(failed) + " failed";
  } else {
    // Only `test` answers drift with its own code; a dry run succeeds whatever it would change.
    answer.exit_code = drifted > 0 && !options.dry_run ? kExitDrift : kExitSuccess;
    answer.summary = std::string(verb) + ": " + count + std::to_string(drifted) + " drifted";
  }
  return answer;
}

VerbAnswer run_apply(ConsoleSystem& system, Options& options) {
  // A dry run is this same comparison without writes, under its own verb label.
  return run_profile(system, options, options.dry_run ? "apply --dry-run" : "apply", !options.dry_run);
}

VerbAnswer run_test(ConsoleSystem& system, Options& options) {
  return run_profile(system, options, "test", false);
}

VerbAnswer run_export(ConsoleSystem& system, Options& options) {
  Profile profile{system.managed_items()};
  const VariableLookup lookup = [&system](const std::string& name) { return system.variable(name); };
  if (options.portable)
    for (ProfileItem& item : profile.items) item.path = portable_path(item.path, lookup);
  const std::string text = write_profile(profile);
  VerbAnswer answer;
  const std::string count = std::to_string(profile.items.size()) + " items";
  if (options.output_file.empty()) {
    // The profile text goes out as one line with its last character dropped; printed() appends
    // "\n" after it and, because bare is set, adds no summary.
    answer.lines.push_back(text.substr(0, text.size() - 1));
    // The text is parsed back so the JSON answer embeds the profile as an object, not as a string.
    answer.document = {{"verb", "export"}, {"profile", Json::parse(text)}};
    answer.summary = "export: " + count;
    answer.bare = true;
    return answer;
  }
  if (!system.write_file(options.output_file, text)) {
    // A failed write is exit 3 with only a summary line; nothing is printed of the profile.
    answer.exit_code = kExitPartial;
    answer.summary = "export: cannot write " + options.output_file;
    return answer;
  }
  answer.document = {{"verb", "export"}, {"file", options.output_file}, {"items", profile.items.size()}};
  answer.summary = "export: " + count + " written to " + options.output_file;
  return answer;
}

ConsoleRun printed(VerbAnswer answer, bool json) {
  ConsoleRun run;
  run.exit_code = answer.exit_code;
  run.fatal = answer.fatal;
  if (json) {
    answer.document["exitCode"] = answer.exit_code;
    answer.document["summary"] = answer.summary;
    // The replace handler swaps invalid UTF-8 bytes for U+FFFD instead of letting dump throw.
    run.output = answer.document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    return run;
  }
  for (const std::string& line : answer.lines) run.output += line + "\n";
  // In text mode the summary is the last line, except for a bare export, whose output is the
  // profile alone.
  if (!answer.bare) run.output += answer.summary + "\n";
  return run;
}

using Verb = std::function<VerbAnswer(ConsoleSystem&, Options&)>;

void add_path(CLI::App* verb, Options& options) {
  // A required positional, so set, remove or dep-info without a path fails in parsing with exit 2.
  verb->add_option("exe", options.path, "full path of the program")->required();
}

// The verbs, their options, and what each one runs.
void describe_verbs(CLI::App& app, Options& options, std::vector<std::pair<CLI::App*, Verb>>& verbs) {
  app.add_flag("--json", options.json, "one JSON document on standard output");
  CLI::App* set = app.add_subcommand("set", "give the permissions of the ticked boxes, take the others away");
  add_path(set, options);
  set->add_flag("--dep", options.choice.dep, "exclude from Data Execution Prevention");
  set->add_flag("--admin", options.choice.admin, "always run as administrator");
  set->add_flag("--no-scaling", options.choice.no_scaling, "no system scaling on high-DPI screens");
  set->add_option("--mode", options.mode,
                  "compatibility mode: WIN95, WIN98, WIN2000, WINXPSP2, WINXPSP3, "
                  "VISTARTM, WIN7RTM or WIN8RTM");
  set->add_flag("--block-network", options.choice.block_network, "block outbound network access");
  set->add_flag("--all-users", options.choice.all_users,
                "admin, no scaling and mode for every user (the machine-wide entry)");
  verbs.emplace_back(set, run_set);
  CLI::App* remove = app.add_subcommand("remove", "take permissions away (all three when none is named)");
  add_path(remove, options);
  remove->add_flag("--layers", options.removal.layers,
                   "the tool's user tokens, in the per-user and the machine-wide entry");
  remove->add_flag("--dep", options.removal.dep, "the DEP exclusion");
  remove->add_flag("--network", options.removal.network, "the network block");
  verbs.emplace_back(remove, run_remove);
  CLI::App* dep_info = app.add_subcommand("dep-info", "whether a DEP exclusion can work for the program");
  add_path(dep_info, options);
  verbs.emplace_back(dep_info, run_dep_info);
  verbs.emplace_back(app.add_subcommand("list", "the user-entry, DEP and blocked lists"), run_list);
  CLI::App* exported = app.add_subcommand("export", "a profile of everything the tool manages here");
  exported->add_flag("--portable", options.portable, "known folders written back as %VARIABLES%");
  exported->add_option("-o", options.output_file, "write the profile to this file");
  verbs.emplace_back(exported, run_export);
  CLI::App* apply = app.add_subcommand("apply", "make the machine match the profile, item by item");
  apply->add_option("profile", options.profile, "the profile file")->required();
  apply->add_flag("--dry-run", options.dry_run, "say what would change, change nothing");
  verbs.emplace_back(apply, run_apply);
  CLI::App* test =
      app.add_subcommand("test", "exit 0 when the machine matches the profile, 1 when it drifts");
  test->add_option("profile", options.profile, "the profile file")->required();
  verbs.emplace_back(test, run_test);
  // --json is added to the app and to every verb, so it is accepted both before and after the
  // verb's name.
  for (auto& verb : verbs)
    verb.first->add_flag("--json", options.json, "one JSON document on standard output");
  // Exactly one verb must be named; none or two fail parsing and become a usage error.
  app.require_subcommand(1);
}

// The first line of a parser message: standard error keeps only one line.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

int compat_index_of_mode(const std::string& mode) {
  const std::string wanted = upper_ascii(mode);
  // Index 0 is not scanned, so no name selects "no mode". "win7rtm" is upper-cased and matches the
  // token "WIN7RTM".
  for (int index = 1; index <= kCompatModeCount; ++index)
    if (compat_token(index) == wanted) return index;
  return -1;
}

ConsoleRun run_console(const std::vector<std::string>& args, ConsoleSystem& system) {
  CLI::App app("pravexc: gives programs run-time permissions, or takes them away again", "pravexc");
  Options options;
  std::vector<std::pair<CLI::App*, Verb>> verbs;
  describe_verbs(app, options, verbs);
  // The parser reads its arguments from the back of the vector.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // Help requests exit 0 with the help text and need no administrator rights, since they return
    // before the rights check.
    return {kExitSuccess, app.help(), {}};
  } catch (const CLI::CallForAllHelp&) {
    return {kExitSuccess, app.help("", CLI::AppFormatMode::All), {}};
  } catch (const CLI::ParseError& error) {
    // options.json holds only what was parsed before the error, so a late --json may not yet be
    // set and the error is printed as text.
    return printed(usage_failure(first_line(error.what())), options.json);
  }
  // Rights are checked after parsing, so usage errors are reported without them, but every verb,
  // including list and test, needs them.
  if (!system.is_administrator()) {
    VerbAnswer answer;
    answer.exit_code = kExitNoRights;
    answer.fatal = "pravexc: administrator rights are required";
    answer.summary = "nothing was changed: no administrator rights";
    return printed(answer, options.json);
  }
  // The first parsed verb runs. With require_subcommand(1) there is only one.
  for (auto& [command, verb] : verbs)
    if (command->parsed()) return printed(verb(system, options), options.json);
  return printed(usage_failure("no verb was named"), options.json);
}

}  // namespace pravex
