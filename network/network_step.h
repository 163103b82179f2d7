// The network step that ends every run of the task runner: its order, decisions and texts. The window and the
// system are reached through the interfaces below, so the same code runs in the tool and against fakes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lists/permission_lists.h"
#include "network/blocked_records.h"
#include "tasks/task_runner.h"

namespace pravex {

// Where the network step writes the blocked-program records, under HKEY_LOCAL_MACHINE; the blocked
// list reads them from the same key, named by its stored text.
inline constexpr const char* kRecordKey = "SOFTWARE\\Qvmt\\";

inline constexpr const char* kBlockedText = "此程序已被禁止连接网络\r\n";
inline constexpr const char* kAlreadyBlockedText = "此文件已经添加过无需重复添加";
inline constexpr const char* kBlockFailedText = "未能禁止此程序连接网络，防火墙未接受规则\r\n";
inline constexpr const char* kKeywordNameText = "此程序的名称会被防火墙当作全部规则，无法禁止连网\r\n";
inline constexpr const char* kNoRuleNameText = "无法从此程序得到规则名称，无法禁止连网\r\n";

// What the network step needs of the main window besides the task window.
class NetworkWindow {
 public:
  virtual ~NetworkWindow() = default;
  virtual int list_mode() = 0;
  // Rebuilds the list view with the list of that mode (1, 2 or 3), whatever list is on show.
  virtual void fill_list(int mode) = 0;
  // From now on, until the tool ends, the result box shows its text in red.
  virtual void show_result_in_red() = 0;
};

// What the network step does to the system.
class NetworkOperations {
 public:
  virtual ~NetworkOperations() = default;
  virtual std::string product_name(const std::string& path) = 0;
  virtual bool firewall_enabled() = 0;
  virtual void start_firewall_service() = 0;
  // Each true only when netsh accepted the command. The delete names the program, so that only
  // its rule of that name goes.
  virtual bool add_block_rule(const std::string& rule_name, const std::string& path) = 0;
  virtual bool delete_block_rule(const std::string& rule_name, const std::string& path) = 0;
  // True when an outbound rule of that name exists, false when none does; nothing when the
  // firewall could not tell.
  virtual std::optional<bool> block_rule_exists(const std::string& rule_name) = 0;
  // Every record, with the program the tool stored beside it.
  virtual std::vector<BlockedRecord> blocked_records() = 0;
  // The local date and time now, in the record's form.
  virtual std::string date_time_text() = 0;
  // Stores the program's path beside the record named rule_name.
  virtual bool write_program(const std::string& rule_name, const std::string& path) = 0;
  // Stores data (no zero byte added) as the record named rule_name.
  virtual bool write_record(const std::string& rule_name, const std::string& data) = 0;
  // Removes the record and the program stored beside it, as far as they exist.
  virtual void forget_record(const std::string& rule_name) = 0;
  // Lines (each ending in CR LF) saying why Windows will not enforce a rule just added; empty when
  // nothing is known against it.
  virtual std::string enforcement_notes() = 0;
};

// Steps 4 and 5 of a run: blocks path when no_network is set, then refreshes the list on show.
void network_step(TaskWindow& window, NetworkWindow& lists, NetworkOperations& ops, const std::string& path,
                  bool no_network);

}  // namespace pravex
