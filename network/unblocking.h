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
  virtual bool delete_block_rule(const std::string& rule_name) = 0;
  // True when a rule of that name exists, false when none does; nothing when netsh could not tell.
  virtual std::optional<bool> block_rule_exists(const std::string& rule_name) = 0;
  virtual bool delete_record(const std::string& rule_name) = 0;
};

struct UnblockOutcome {
  std::string text;  // the result box's new text
  bool record_removed = false;
};

// Removes the block named rule_name: its rule, then its record. The record stays only while a rule
// of that name may still exist, so the list never keeps an entry that cannot be removed, nor loses
// one whose rule still blocks.
UnblockOutcome unblock_program(const std::string& rule_name, UnblockOperations& ops);

// The blocked list's removal once the rule name is known: the firewall's delete command, then the
// record of exactly that value name (kept only while a rule of its name may still exist), the report
// and the refill.
void remove_blocked_program(ListWindow& window, ListSystem& system, const std::string& rule_name,
                            const std::u16string& record_name);

// remove_blocked_program over this window and system, as the lists' removal takes it.
RemoveBlocked blocked_removal(ListWindow& window, ListSystem& system);

}  // namespace pravex
