// Fakes of the network step's window and system, shared by the tests of the step and of what wraps it.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "network/network_step.h"

namespace pravex {
namespace testing_fakes {

// Holds blanks and non-ASCII characters in both folder and file name. With an empty product name,
// the tests expect the rule name demoapp from it.
const std::string kPath = "C:\\Program Files\\演示 工具\\demo app.exe";
// Every date_time_text call returns this, so the tests can expect it as the data of each record
// written.
const std::string kTime = "2021年01月26日13时45分12秒";

class FakeWindow : public TaskWindow {
 public:
  // Starts with a text the step never writes, so a test can tell whether set_result or
  // append_result ran.
  std::string result = "已赐予该程序以下权限\r\n";
  // Fixed answers. The network step itself uses only set_result of the window.
  std::string path_text() override { return "the path box is not read"; }
  bool ticked(OptionBox) override { return false; }
  int compat_selection() override { return -1; }
  std::string compat_text() override { return {}; }
  void set_result(const std::string& text) override { result = text; }
  void append_result(const std::string& text) override { result += text; }
};

// The system as the fakes see it: the firewall's rules and the records, and every call in order.
struct FakeSystem {
  // Rule names the firewall holds. Only add_block_rule and delete_block_rule of FakeOperations
  // change it.
  std::set<std::string> rules;
  // Record name to stored data, the time text for records the step writes. FakeLists fills the
  // blocked list from its keys.
  std::map<std::string, std::string> records;
  std::map<std::string, std::string> programs;  // rule name -> program, beside the records
  // Each system-touching fake call, as a text, in the order made. The tests compare whole
  // sequences or slices of it.
  std::vector<std::string> calls;
};

class FakeLists : public NetworkWindow {
 public:
  explicit FakeLists(FakeSystem& system) : system_(system) {}
  // No list is on show until a test sets one, so by default the refresh after the step fills
  // nothing.
  int mode = kNoList;
  std::vector<std::string> rows;  // first column of the list view
  bool red = false;

  int list_mode() override { return mode; }
  // Logs the call and then rebuilds rows. The blocked list gets the record names in the map's
  // sorted order; any other mode gets one fixed row.
  void fill_list(int list) override {
    system_.calls.push_back("fill " + std::to_string(list));
    rows.clear();
    if (list == kBlockedList) {
      for (const auto& record : system_.records) rows.push_back(record.first);
    } else {
      rows.push_back("C:\\other list.exe");
    }
  }
  void show_result_in_red() override {
    system_.calls.push_back("red");
    red = true;
  }

 private:
  FakeSystem& system_;
};

class FakeOperations : public NetworkOperations {
 public:
  explicit FakeOperations(FakeSystem& system) : system_(system) {}
  std::string product = "Pravex Demo App";
  bool enabled = true;
  bool netsh_accepts = true;
  bool netsh_answers = true;     // delete and show
  bool add_leaves_rule = false;  // a failed add whose rule exists all the same
  bool record_writes = true;
  std::string notes;  // what the firewall's policy says against a rule

  std::string product_name(const std::string& path) override {
    system_.calls.push_back("product " + path);
    return product;
  }
  bool firewall_enabled() override {
    system_.calls.push_back("probe");
    return enabled;
  }
  void start_firewall_service() override { system_.calls.push_back("service"); }
  bool add_block_rule(const std::string& rule_name, const std::string& path) override {
    system_.calls.push_back("add " + rule_name + " " + path);
    // With add_leaves_rule, a refused add still leaves its rule, as when netsh ends after writing
    // it. The failure path must then take the rule back.
    if (netsh_accepts || add_leaves_rule) system_.rules.insert(rule_name);
    return netsh_accepts;
  }
  bool delete_block_rule(const std::string& rule_name, const std::string& path) override {
    system_.calls.push_back("delete " + rule_name + " " + path);
    // False both when netsh does not answer and when no rule of that name exists. The path is
    // logged but not matched.
    return netsh_answers && system_.rules.erase(rule_name) > 0;
  }
  std::optional<bool> block_rule_exists(const std::string& rule_name) override {
    system_.calls.push_back("query " + rule_name);
    // Nothing stands for a firewall that cannot tell. take_back_failed_add then still sends the
    // delete, since nullopt compares unequal to false.
    if (!netsh_answers) return std::nullopt;
    return system_.rules.count(rule_name) > 0;
  }
  // Pairs each record with its stored program, or nothing when none was stored, as for records
  // written before programs were kept.
  std::vector<BlockedRecord> blocked_records() override {
    system_.calls.push_back("records");
    std::vector<BlockedRecord> records;
    for (const auto& [name, time] : system_.records) {
      const auto program = system_.programs.find(name);
      records.push_back({name, program == system_.programs.end()
                                   ? std::nullopt
                                   : std::optional<std::string>(program->second)});
    }
    return records;
  }
  std::string date_time_text() override { return kTime; }
  bool write_program(const std::string& rule_name, const std::string& path) override {
    system_.calls.push_back("program " + rule_name + " " + path);
    // Never fails, so a failed record write is the only way the tests reach the take-back after a
    // successful add.
    system_.programs[rule_name] = path;
    return true;
  }
  bool write_record(const std::string& rule_name, const std::string& data) override {
    system_.calls.push_back("record " + rule_name + " " + data);
    // The fake keeps no record when the write fails, so the rollback can be seen by the map
    // staying empty.
    if (record_writes) system_.records[rule_name] = data;
    return record_writes;
  }
  std::string enforcement_notes() override {
    system_.calls.push_back("notes");
    return notes;
  }
  // Erases both maps. A name present in neither is simply ignored.
  void forget_record(const std::string& rule_name) override {
    system_.calls.push_back("forget " + rule_name);
    system_.records.erase(rule_name);
    system_.programs.erase(rule_name);
  }

 private:
  FakeSystem& system_;
};

}  // namespace testing_fakes
}  // namespace pravex
