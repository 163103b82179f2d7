// Unblocking a program from the blocked list: its rule, then its record, and what the result box
// says. The system is reached through the interface below, so the decisions run against fakes too.
#pragma once

#include <optional>
#include <string>

#include "lists/permission_lists.h"

namespace pravex {

inline constexpr const char* kUnblockFailedText = "未能删除此程序的防火墙规则，记录已保留\r\n";
inline constexpr const char* kKeywordRecordText =
    "已删除此记录；此名称会被防火墙当作全部规则，未删除任何规则\r\n";

// What unblocking does to the system.
class UnblockOperations {
 public:
  virtual ~UnblockOperations() = default;
  // The program stored beside the record; nothing for a record written without it.
  virtual std::optional<std::string> recorded_program(const std::string& rule_name) = 0;
  // Starts the firewall service when it does not run; true when it runs.
  virtual bool firewall_running() = 0;
  // With a program, only that program's rules of the name; with an empty one, every outbound rule
  // of the name. True only when netsh accepted the command.
  virtual bool delete_block_rule(const std::string& rule_name, const std::string& program) = 0;
  // True when a rule of that name exists, false when none does; nothing when netsh could not tell.
  virtual std::optional<bool> block_rule_exists(const std::string& rule_name) = 0;
  // Removes the record and the program stored beside it.
  virtual bool delete_record(const std::string& rule_name) = 0;
  // Removes only the program stored beside the record, for a record removed by its exact name.
  virtual void forget_program(const std::string& rule_name) = 0;
};

struct UnblockOutcome {
  std::string text;  // the result box's new text
  bool record_removed = false;
};

// Removes the block named rule_name: its rule, then its record. The record stays only while a rule
// of that name may still exist: it goes as "rule gone" only when the firewall, while running,
// answered that no rule of that name exists, so the list never loses an entry whose rule still
// blocks once the service runs again.
UnblockOutcome unblock_program(const std::string& rule_name, UnblockOperations& ops);

// The blocked list's removal once the rule name is known: the firewall's delete command, then the
// record of exactly that value name with the program stored beside it (kept only while a rule of its
// name may still exist), the report and the refill.
void remove_blocked_program(ListWindow& window, ListSystem& system, UnblockOperations& ops,
                            const std::string& rule_name, const std::u16string& record_name);

// remove_blocked_program over this window, system and firewall, as the lists' removal takes it.
RemoveBlocked blocked_removal(ListWindow& window, ListSystem& system, UnblockOperations& ops);

}  // namespace pravex
