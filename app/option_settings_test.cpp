#include "app/option_settings.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

TEST(OptionSettings, EveryOptionControlHasItsKey) {
  const std::pair<int, std::string> cases[] = {
      {ids::kDepBox, "数据"},   {ids::kAdminBox, "管理"}, {ids::kNoScalingBox, "缩放"}, {ids::kCompatBox, "兼容"},
      {ids::kRunBox, "自动"},   {ids::kNoNetworkBox, "连网"}, {ids::kCompatList, "选项"},
  };
  for (const auto& [id, key] : cases) {
    ASSERT_NE(option_key(id), nullptr) << key;
    EXPECT_EQ(option_key(id), key);
  }
  EXPECT_EQ(option_key(ids::kExecuteButton), nullptr);
}

TEST(OptionSettings, OnlyExactlyTrueTicksABox) {
  EXPECT_EQ(check_value_text(true), "真");
  EXPECT_EQ(check_value_text(false), "假");
  EXPECT_TRUE(ticked_from_text("真"));
  for (const char* other : {"假", "", " 真", "真 ", "1", "true"}) EXPECT_FALSE(ticked_from_text(other)) << other;
}

TEST(OptionSettings, SelectionText) {
  EXPECT_EQ(selection_from_text("5"), 5);
  EXPECT_EQ(selection_from_text("-1"), -1);
  EXPECT_EQ(selection_from_text(""), 0);
  // 2^32 + 1 would wrap round to entry 1.
  EXPECT_EQ(selection_from_text("4294967297"), -1);
  EXPECT_EQ(selection_from_text("-4294967295"), -1);
  EXPECT_EQ(selection_from_text("2147483647"), 2147483647);
}

TEST(RestoreGate, AUsersChangeIsNeverUndoneByTheRestore) {
  RestoreGate gate;
  EXPECT_TRUE(gate.restore_may_set(ids::kAdminBox));
  gate.user_changed(ids::kAdminBox);
  EXPECT_FALSE(gate.restore_may_set(ids::kAdminBox));
  EXPECT_TRUE(gate.restore_may_set(ids::kDepBox));
  EXPECT_TRUE(gate.restore_may_set(ids::kCompatList));
}

}  // namespace
}  // namespace pravex
