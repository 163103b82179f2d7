/*
 * Table tests for the DEP notes: every policy against every image kind, the list line of each
 * policy, and the mapping from raw answers and PE machine values to the enums.
 */
#include "tasks/dep_note.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

// The expected lines are written out here, not taken from dep_note.cpp, so any change of wording
// there fails these tests.
constexpr const char* kSixtyFour = "注意：64位程序始终启用数据保护，此排除不会生效\r\n";
constexpr const char* kAlwaysOn = "注意：系统数据保护策略为 AlwaysOn，此排除不会生效\r\n";
constexpr const char* kAlwaysOff = "注意：系统已对所有程序关闭数据保护，此排除无需设置\r\n";
constexpr const char* kOptInPlain =
    "注意：系统数据保护策略为 OptIn，此程序本来就不受数据保护，此排除无需设置\r\n";
constexpr const char* kOptInNx = "注意：系统数据保护策略为 OptIn，此排除不会生效\r\n";

struct NoteCase {
  DepPolicy policy;
  ImageKind kind;
  const char* note;
};

TEST(DepNote, EveryPolicyWithEveryImageKind) {
  // Under OptOut only Image64 gets a line. Unknown is checked with one 32-bit and one 64-bit kind,
  // which shows that it behaves like OptOut.
  const NoteCase cases[] = {
      {DepPolicy::AlwaysOff, ImageKind::NotAnImage, kAlwaysOff},
      {DepPolicy::AlwaysOff, ImageKind::Image32, kAlwaysOff},
      {DepPolicy::AlwaysOff, ImageKind::Image32NxCompatible, kAlwaysOff},
      {DepPolicy::AlwaysOff, ImageKind::Image64, kSixtyFour},
      {DepPolicy::AlwaysOn, ImageKind::NotAnImage, kAlwaysOn},
      {DepPolicy::AlwaysOn, ImageKind::Image32, kAlwaysOn},
      {DepPolicy::AlwaysOn, ImageKind::Image32NxCompatible, kAlwaysOn},
      {DepPolicy::AlwaysOn, ImageKind::Image64, kSixtyFour},
      {DepPolicy::OptIn, ImageKind::NotAnImage, kOptInNx},
      {DepPolicy::OptIn, ImageKind::Image32, kOptInPlain},
      {DepPolicy::OptIn, ImageKind::Image32NxCompatible, kOptInNx},
      {DepPolicy::OptIn, ImageKind::Image64, kSixtyFour},
      {DepPolicy::OptOut, ImageKind::NotAnImage, ""},
      {DepPolicy::OptOut, ImageKind::Image32, ""},
      {DepPolicy::OptOut, ImageKind::Image32NxCompatible, ""},
      {DepPolicy::OptOut, ImageKind::Image64, kSixtyFour},
      {DepPolicy::Unknown, ImageKind::Image32, ""},
      {DepPolicy::Unknown, ImageKind::Image64, kSixtyFour},
  };
  for (const auto& c : cases) {
    // The streamed policy and kind numbers identify the failing row, which the two compared
    // strings alone would not.
    EXPECT_EQ(dep_exclusion_note(c.policy, c.kind), c.note)
        << static_cast<int>(c.policy) << " " << static_cast<int>(c.kind);
  }
}

TEST(DepNote, ListLineOfEveryPolicy) {
  EXPECT_EQ(dep_list_note(DepPolicy::OptIn), "注意：系统数据保护策略为 OptIn，列表中的排除均不生效\r\n");
  EXPECT_EQ(dep_list_note(DepPolicy::AlwaysOn),
            "注意：系统数据保护策略为 AlwaysOn，列表中的排除均不生效\r\n");
  EXPECT_EQ(dep_list_note(DepPolicy::AlwaysOff),
            "注意：系统已对所有程序关闭数据保护，列表中的排除均无需设置\r\n");
  EXPECT_EQ(dep_list_note(DepPolicy::OptOut), "");
  EXPECT_EQ(dep_list_note(DepPolicy::Unknown), "");
}

TEST(DepNote, PolicyAnswersAndImageKinds) {
  EXPECT_EQ(dep_policy_of(0), DepPolicy::AlwaysOff);
  EXPECT_EQ(dep_policy_of(1), DepPolicy::AlwaysOn);
  EXPECT_EQ(dep_policy_of(2), DepPolicy::OptIn);
  EXPECT_EQ(dep_policy_of(3), DepPolicy::OptOut);
  // An answer above 3 and a negative answer must both fall to Unknown.
  EXPECT_EQ(dep_policy_of(4), DepPolicy::Unknown);
  EXPECT_EQ(dep_policy_of(-1), DepPolicy::Unknown);
  EXPECT_EQ(image_kind(std::nullopt), ImageKind::NotAnImage);
  // PeImage takes a machine value and the NX flag. 0x014C is expected to count as 32-bit, and
  // 0x8664 and 0xAA64 as 64-bit whatever the flag.
  EXPECT_EQ(image_kind(PeImage{0x014C, false}), ImageKind::Image32);
  EXPECT_EQ(image_kind(PeImage{0x014C, true}), ImageKind::Image32NxCompatible);
  EXPECT_EQ(image_kind(PeImage{0x8664, false}), ImageKind::Image64);
  EXPECT_EQ(image_kind(PeImage{0xAA64, true}), ImageKind::Image64);
}

}  // namespace
}  // namespace pravex
