#include "network/record_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "network/network_fakes_test.h"

namespace pravex {
namespace {

using testing_fakes::FakeLists;
using testing_fakes::FakeOperations;
using testing_fakes::FakeSystem;
using testing_fakes::FakeWindow;
using testing_fakes::kTime;

std::string program_path(int index) { return "C:\\Apps\\app" + std::to_string(index) + ".exe"; }

std::size_t record_reads(const FakeSystem& system) {
  return static_cast<std::size_t>(std::count(system.calls.begin(), system.calls.end(), "records"));
}

// Records some other run left: "Old 0".."Old n-1", each with its program.
void leave_old_records(FakeSystem& system, int count) {
  for (int i = 0; i < count; ++i) {
    system.records["Old " + std::to_string(i)] = kTime;
    system.programs["Old " + std::to_string(i)] = "C:\\Old\\old" + std::to_string(i) + ".exe";
  }
}

// One program blocked after another through the same cache, as a profile is applied, each under a
// product name of its own; the result of each.
std::vector<std::string> block_each(CachedRecordOperations& cache, FakeOperations& ops, FakeSystem& system,
                                    int programs) {
  std::vector<std::string> results;
  for (int i = 0; i < programs; ++i) {
    FakeWindow window;
    FakeLists panel(system);
    ops.product = "Product " + std::to_string(i);
    network_step(window, panel, cache, program_path(i), true);
    results.push_back(window.result);
  }
  return results;
}

TEST(CachedRecords, BlockingManyProgramsReadsTheRecordsOnceHoweverManyThereAre) {
  for (const int old_records : {0, 3, 400}) {
    SCOPED_TRACE(old_records);
    FakeSystem system;
    leave_old_records(system, old_records);
    FakeOperations ops(system);
    CachedRecordOperations cache(ops);
    const std::vector<std::string> results = block_each(cache, ops, system, 25);
    EXPECT_EQ(record_reads(system), 1u);
    EXPECT_EQ(std::count(results.begin(), results.end(), kBlockedText), 25);
    EXPECT_EQ(system.records.size(), static_cast<std::size_t>(old_records) + 25u);
  }
}

TEST(CachedRecords, WhatItServesIsWhatWasWritten) {
  FakeSystem system;
  leave_old_records(system, 1);
  FakeOperations ops(system);
  CachedRecordOperations cache(ops);
  block_each(cache, ops, system, 2);
  const std::vector<BlockedRecord> served = cache.blocked_records();
  ASSERT_EQ(served.size(), 3u);
  EXPECT_EQ(served[0].name, "Old 0");
  EXPECT_EQ(served[0].program, "C:\\Old\\old0.exe");
  EXPECT_EQ(served[1].name, "Product0");
  EXPECT_EQ(served[1].program, "C:\\Apps\\app0.exe");
  EXPECT_EQ(served[2].name, "Product1");
  EXPECT_EQ(served[2].program, "C:\\Apps\\app1.exe");
  EXPECT_EQ(record_reads(system), 1u);
}

// A program blocked earlier in the run is already blocked for a later item, and a second program of
// that product name gets a name of its own: the choice sees the run's own records.
TEST(CachedRecords, LaterItemsSeeTheRunsOwnRecords) {
  FakeSystem system;
  FakeOperations ops(system);
  CachedRecordOperations cache(ops);
  block_each(cache, ops, system, 1);
  FakeWindow again;
  FakeLists panel(system);
  ops.product = "Product 0";
  network_step(again, panel, cache, "c:\\apps\\APP0.exe", true);
  EXPECT_EQ(again.result, kAlreadyBlockedText);
  FakeWindow other;
  network_step(other, panel, cache, "C:\\Else\\tool.exe", true);
  EXPECT_EQ(other.result, kBlockedText);
  EXPECT_EQ(system.programs.at("Product0(tool.exe)"), "C:\\Else\\tool.exe");
  EXPECT_EQ(record_reads(system), 1u);
}

// A record that could not be written is taken back; whether that removal held is not known, so the
// records are read again rather than guessed.
TEST(CachedRecords, TakenBackRecordMakesTheNextCallReadAgain) {
  FakeSystem system;
  FakeOperations ops(system);
  CachedRecordOperations cache(ops);
  ops.record_writes = false;
  EXPECT_EQ(block_each(cache, ops, system, 1).at(0), kBlockFailedText);
  EXPECT_EQ(record_reads(system), 1u);
  EXPECT_TRUE(cache.blocked_records().empty());
  EXPECT_EQ(record_reads(system), 2u);
  EXPECT_FALSE(cache.holds_record("Product0"));
}

TEST(CachedRecords, ChangesMadeAroundItAreSeenAfterForgetStale) {
  FakeSystem system;
  FakeOperations ops(system);
  CachedRecordOperations cache(ops);
  EXPECT_FALSE(cache.holds_record("Elsewhere"));
  system.records["Elsewhere"] = kTime;
  EXPECT_FALSE(cache.holds_record("Elsewhere"));
  cache.forget_stale();
  EXPECT_TRUE(cache.holds_record("ELSEWHERE"));
  EXPECT_EQ(record_reads(system), 2u);
}

TEST(CachedRecords, ProgramsOwnRecordsAreThoseStoredWithItsPathAndOldOnesOfItsName) {
  FakeSystem system;
  system.records = {{"Mine", kTime}, {"Mine(app.exe)", kTime}, {"Old", kTime}, {"Other", kTime}};
  system.programs = {
      {"Mine", "C:\\A\\app.exe"}, {"Mine(app.exe)", "C:\\B\\app.exe"}, {"Other", "C:\\C\\x.exe"}};
  FakeOperations ops(system);
  CachedRecordOperations cache(ops);
  const auto names_of = [](const std::vector<BlockedRecord>& records) {
    std::vector<std::string> names;
    for (const BlockedRecord& record : records) names.push_back(record.name);
    return names;
  };
  EXPECT_EQ(names_of(cache.records_of("Mine", "c:\\b\\APP.exe")), std::vector<std::string>{"Mine(app.exe)"});
  EXPECT_EQ(names_of(cache.records_of("old", "C:\\D\\old.exe")), std::vector<std::string>{"Old"});
  EXPECT_EQ(names_of(cache.records_of("Other", "C:\\D\\y.exe")), std::vector<std::string>{});
}

}  // namespace
}  // namespace pravex
