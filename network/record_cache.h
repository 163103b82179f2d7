// The blocked-program records read once and kept current on this process's own writes, so that
// blocking many programs in one run costs each one the same, however many records there are.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "network/network_step.h"

namespace pravex {

// Passes every operation through to `system`; serves blocked_records() from one read, updated by
// the records and programs written through it. A forgotten record, or any change made around it,
// makes the next call read the records again (forget_stale()).
class CachedRecordOperations : public NetworkOperations {
 public:
  explicit CachedRecordOperations(NetworkOperations& system) : system_(system) {}

  std::string product_name(const std::string& path) override { return system_.product_name(path); }
  bool firewall_enabled() override { return system_.firewall_enabled(); }
  void start_firewall_service() override { system_.start_firewall_service(); }
  bool add_block_rule(const std::string& rule_name, const std::string& path) override {
    return system_.add_block_rule(rule_name, path);
  }
  bool delete_block_rule(const std::string& rule_name, const std::string& path) override {
    return system_.delete_block_rule(rule_name, path);
  }
  std::optional<bool> block_rule_exists(const std::string& rule_name) override {
    return system_.block_rule_exists(rule_name);
  }
  std::vector<BlockedRecord> blocked_records() override { return records(); }
  std::string date_time_text() override { return system_.date_time_text(); }
  bool write_program(const std::string& rule_name, const std::string& path) override;
  bool write_record(const std::string& rule_name, const std::string& data) override;
  void forget_record(const std::string& rule_name) override;
  std::string enforcement_notes() override { return system_.enforcement_notes(); }

  // Something else changed the records: read them again when next asked.
  void forget_stale() { records_.reset(); }
  // The records this program holds: those stored with its path (letter case ignored) and one named
  // rule_name stored without a program, as before programs were recorded. In the order they were read.
  std::vector<BlockedRecord> records_of(const std::string& rule_name, const std::string& path);
  // Whether a record of that name (letter case ignored) exists.
  bool holds_record(const std::string& rule_name);

 private:
  const std::vector<BlockedRecord>& records();
  BlockedRecord* find(const std::string& rule_name);
  std::vector<BlockedRecord>::iterator pending_program(const std::string& rule_name);

  NetworkOperations& system_;
  std::optional<std::vector<BlockedRecord>> records_;
  // Programs written for records not yet written, by rule name.
  std::vector<BlockedRecord> pending_programs_;
};

}  // namespace pravex
