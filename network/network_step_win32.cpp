/*
 * Binds the network step to the machine: SystemNetworkOperations passes each NetworkOperations
 * call on to the version-resource, firewall, registry and date-time helpers. Blocked records are
 * two value sets under one root, one under kRecordKey and one under kRecordProgramsKey, matched by
 * value name. read_blocked_records joins the two sets, and delete_record_and_program removes both.
 * network_step_hook makes a fresh SystemNetworkOperations for each call around the caller's lists,
 * and run_tasks hands that hook to the task runner.
 */
#include "network/network_step_win32.h"

#include "firewall/firewall_policy_win32.h"
#include "firewall/firewall_win32.h"
#include "registry/registry_views_win32.h"
#include "sysinfo/date_time_text_win32.h"
#include "tasks/task_runner_win32.h"
#include "tasks/version_record_win32.h"

namespace pravex {

namespace {

// Root passed to every registry call in this file, so records and their programs are always read
// and written under the same root.
constexpr int kLocalMachine = 4;

}  // namespace

std::string SystemNetworkOperations::product_name(const std::string& path) {
  return version_string(path, "ProductName");
}

bool SystemNetworkOperations::firewall_enabled() { return pravex::firewall_enabled(); }

// A service that does not start shows in the rule command, which then fails and is reported.
void SystemNetworkOperations::start_firewall_service() { firewall_service(true); }

bool SystemNetworkOperations::add_block_rule(const std::string& rule_name, const std::string& path) {
  return pravex::add_block_rule(rule_name, path);
}

bool SystemNetworkOperations::delete_block_rule(const std::string& rule_name, const std::string& path) {
  return delete_program_block_rule(rule_name, path);
}

std::optional<bool> SystemNetworkOperations::block_rule_exists(const std::string& rule_name) {
  return pravex::block_rule_exists(rule_name);
}

std::vector<BlockedRecord> SystemNetworkOperations::blocked_records() { return read_blocked_records(); }

bool SystemNetworkOperations::write_program(const std::string& rule_name, const std::string& path) {
  // Stored under the rule name, the same value name write_record uses, which is what lets
  // read_blocked_records pair them.
  return write_registry_value(kLocalMachine, kRecordProgramsKey, rule_name, path);
}

void SystemNetworkOperations::forget_record(const std::string& rule_name) {
  delete_record_and_program(rule_name);
}

std::string SystemNetworkOperations::date_time_text() { return pravex::date_time_text(std::nullopt, 0, 0); }

bool SystemNetworkOperations::write_record(const std::string& rule_name, const std::string& data) {
  return write_record_value(kLocalMachine, kRecordKey, rule_name, data);
}

std::string SystemNetworkOperations::enforcement_notes() {
  return pravex::enforcement_notes(read_policy_facts());
}

std::vector<BlockedRecord> read_blocked_records() {
  std::vector<BlockedRecord> records;
  const auto programs = read_text_values(kLocalMachine, kRecordProgramsKey);
  // Names are compared exactly, and the scan does not stop at a match, so with duplicate names the
  // last program wins. For example, record "A" with only program "B" stored yields {A, none}, and
  // a program with no record is dropped.
  for (const auto& [name, data] : read_text_values(kLocalMachine, kRecordKey)) {
    BlockedRecord record{name, std::nullopt};
    for (const auto& [program_name, path] : programs) {
      if (program_name == name) record.program = path;
    }
    records.push_back(std::move(record));
  }
  return records;
}

std::optional<std::string> recorded_program(const std::string& rule_name) {
  return read_text_value(kLocalMachine, kRecordProgramsKey, rule_name);
}

void forget_program(const std::string& rule_name) {
  delete_registry_value(kLocalMachine, kRecordProgramsKey, rule_name);
}

bool delete_record_and_program(const std::string& rule_name) {
  // The program value is removed first and its result is ignored; only the record's deletion
  // decides the return value.
  forget_program(rule_name);
  return delete_registry_value(kLocalMachine, kRecordKey, rule_name);
}

NetworkStepHook network_step_hook(NetworkWindow& lists) {
  // lists is captured by reference, so it must outlive the returned hook.
  return [&lists](TaskWindow& task_window, const std::string& path, bool no_network) {
    SystemNetworkOperations network;
    network_step(task_window, lists, network, path, no_network);
  };
}

void run_tasks(TaskWindow& window, NetworkWindow& lists) { run_tasks(window, network_step_hook(lists)); }

}  // namespace pravex
