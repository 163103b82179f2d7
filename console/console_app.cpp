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
  int exit_code = kExitSuccess;
  std::vector<std::string> lines;
  Json document = Json::object();
  std::string summary;
  std::string fatal;
};

struct Options {
  bool json = false;
  std::string path;
  PermissionChoice choice;
  std::string mode;
  RemovalChoice removal;
};

// A path the tool cannot use as a value name or on a command line; empty when it can be used.
std::string path_refusal(ConsoleSystem& system, const std::string& path) {
  if (trim_blanks(path).empty()) return "the program path is empty";
  if (!system.path_representable(path)) return "the program path cannot be written in the GBK code page";
  return {};
}

Json item_document(const std::string& path, const ItemResult& item) {
  Json document{{"path", path}, {"state", state_name(item.state)}, {"report", item.report}};
  if (!item.failure.empty()) document["failure"] = item.failure;
  return document;
}

VerbAnswer answer_for_item(const char* verb, const std::string& path, const ItemResult& item) {
  VerbAnswer answer;
  answer.lines.push_back(path + ": " + state_name(item.state));
  for (const std::string& line : item.report) answer.lines.push_back("  " + line);
  if (!item.failure.empty()) answer.lines.push_back("  failed: " + item.failure);
  answer.document = {{"verb", verb}, {"items", Json::array({item_document(path, item)})}};
  if (item.state == ItemState::Failed) answer.exit_code = item.access_denied ? kExitNoRights : kExitPartial;
  answer.summary = std::string(verb) + ": 1 item, " + state_name(item.state);
  return answer;
}

VerbAnswer usage_failure(const std::string& reason) {
  VerbAnswer answer;
  answer.exit_code = kExitUsage;
  answer.fatal = "pravexc: " + reason;
  answer.summary = "nothing was changed: " + reason;
  return answer;
}

VerbAnswer missing_program(const char* verb, const std::string& path) {
  ItemResult item;
  item.state = ItemState::Failed;
  item.failure = "the program does not exist";
  return answer_for_item(verb, path, item);
}

VerbAnswer run_set(ConsoleSystem& system, Options& options) {
  if (const std::string refusal = path_refusal(system, options.path); !refusal.empty())
    return usage_failure(refusal);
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
  lines.push_back(std::string(title) + " (" + std::to_string(rows.size()) + ")");
  for (const ListRow& row : rows) {
    std::string line = "  " + row.name;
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

ConsoleRun printed(VerbAnswer answer, bool json) {
  ConsoleRun run;
  run.exit_code = answer.exit_code;
  run.fatal = answer.fatal;
  if (json) {
    answer.document["exitCode"] = answer.exit_code;
    answer.document["summary"] = answer.summary;
    run.output = answer.document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    return run;
  }
  for (const std::string& line : answer.lines) run.output += line + "\n";
  run.output += answer.summary + "\n";
  return run;
}

using Verb = std::function<VerbAnswer(ConsoleSystem&, Options&)>;

void add_path(CLI::App* verb, Options& options) {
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
  verbs.emplace_back(set, run_set);
  CLI::App* remove = app.add_subcommand("remove", "take permissions away (all three when none is named)");
  add_path(remove, options);
  remove->add_flag("--layers", options.removal.layers, "the tool's tokens in the user entry");
  remove->add_flag("--dep", options.removal.dep, "the DEP exclusion");
  remove->add_flag("--network", options.removal.network, "the network block");
  verbs.emplace_back(remove, run_remove);
  CLI::App* dep_info = app.add_subcommand("dep-info", "whether a DEP exclusion can work for the program");
  add_path(dep_info, options);
  verbs.emplace_back(dep_info, run_dep_info);
  verbs.emplace_back(app.add_subcommand("list", "the user-entry, DEP and blocked lists"), run_list);
  for (auto& verb : verbs)
    verb.first->add_flag("--json", options.json, "one JSON document on standard output");
  app.require_subcommand(1);
}

// The first line of a parser message: standard error keeps only one line.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

int compat_index_of_mode(const std::string& mode) {
  const std::string wanted = upper_ascii(mode);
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
    return {kExitSuccess, app.help(), {}};
  } catch (const CLI::CallForAllHelp&) {
    return {kExitSuccess, app.help("", CLI::AppFormatMode::All), {}};
  } catch (const CLI::ParseError& error) {
    return printed(usage_failure(first_line(error.what())), options.json);
  }
  if (!system.is_administrator()) {
    VerbAnswer answer;
    answer.exit_code = kExitNoRights;
    answer.fatal = "pravexc: administrator rights are required";
    answer.summary = "nothing was changed: no administrator rights";
    return printed(answer, options.json);
  }
  for (auto& [command, verb] : verbs)
    if (command->parsed()) return printed(verb(system, options), options.json);
  return printed(usage_failure("no verb was named"), options.json);
}

}  // namespace pravex
