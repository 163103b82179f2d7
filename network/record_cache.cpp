/*
 * Serves the blocked-program records from one lazy read and keeps that copy in step with writes
 * made through it. Each write goes to the wrapped operations first and changes the cache only when
 * it succeeded. A program written before its record waits in pending_programs_ until write_record
 * takes it up. forget_record clears the copy and the pending programs, so the next call reads the
 * system again.
 */
#include "network/record_cache.h"

#include <algorithm>

#include "base/gbk_text.h"

namespace pravex {

namespace {

// Registry value names ignore letter case.
bool same_name(const std::string& a, const std::string& b) { return upper_ascii(a) == upper_ascii(b); }

}  // namespace

const std::vector<BlockedRecord>& CachedRecordOperations::records() {
  if (!records_) records_ = system_.blocked_records();
  return *records_;
}

// Loads the records if needed. The returned pointer points into records_, so it is invalid after a
// push_back in write_record or a forget_stale.
BlockedRecord* CachedRecordOperations::find(const std::string& rule_name) {
  records();
  const auto found = std::find_if(records_->begin(), records_->end(), [&](const BlockedRecord& record) {
    return same_name(record.name, rule_name);
  });
  return found == records_->end() ? nullptr : &*found;
}

std::vector<BlockedRecord>::iterator CachedRecordOperations::pending_program(const std::string& rule_name) {
  return std::find_if(pending_programs_.begin(), pending_programs_.end(),
                      [&](const BlockedRecord& held) { return same_name(held.name, rule_name); });
}

bool CachedRecordOperations::write_program(const std::string& rule_name, const std::string& path) {
  if (!system_.write_program(rule_name, path)) return false;
  if (BlockedRecord* record = find(rule_name)) {
    record->program = path;
    return true;
  }
  // No record of that name yet: write_program("P", path) followed by write_record("P", time) parks
  // {P, path} here, and the record then takes it up.
  const auto pending = pending_program(rule_name);
  if (pending != pending_programs_.end())
    pending->program = path;
  else
    pending_programs_.push_back({rule_name, path});
  return true;
}

bool CachedRecordOperations::write_record(const std::string& rule_name, const std::string& data) {
  if (!system_.write_record(rule_name, data)) return false;
  // An existing record keeps its cached program, and only a new name is appended; find() above has
  // already loaded records_.
  if (find(rule_name)) return true;
  BlockedRecord record{rule_name, std::nullopt};
  const auto pending = pending_program(rule_name);
  if (pending != pending_programs_.end()) {
    record.program = pending->program;
    pending_programs_.erase(pending);
  }
  records_->push_back(std::move(record));
  return true;
}

// Whether the removal succeeded is not known here: the records are read again.
void CachedRecordOperations::forget_record(const std::string& rule_name) {
  system_.forget_record(rule_name);
  // Every pending program is dropped, not only this name's.
  pending_programs_.clear();
  forget_stale();
}

std::vector<BlockedRecord> CachedRecordOperations::records_of(const std::string& rule_name,
                                                              const std::string& path) {
  std::vector<BlockedRecord> own;
  for (const BlockedRecord& record : records()) {
    // Paths and names are compared with letter case ignored. With the test's records,
    // records_of("Mine", "c:\b\APP.exe") returns only "Mine(app.exe)", because "Mine" is stored
    // with another program.
    const bool stored_with_path = record.program && same_name(*record.program, path);
    const bool older_record = !record.program && same_name(record.name, rule_name);
    if (stored_with_path || older_record) own.push_back(record);
  }
  return own;
}

bool CachedRecordOperations::holds_record(const std::string& rule_name) { return find(rule_name) != nullptr; }

}  // namespace pravex
