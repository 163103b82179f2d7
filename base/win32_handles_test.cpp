#include "base/win32_handles.h"
#include "base/win32_window_text.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

TEST(UniqueHandles, KeyIsClosedWhenItsOwnerGoes) {
  HKEY raw = nullptr;
  {
    UniqueHkey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, key.put()), ERROR_SUCCESS);
    raw = key.get();
    DWORD subkeys = 0;
    EXPECT_EQ(RegQueryInfoKeyA(raw, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
  }
  EXPECT_NE(RegQueryInfoKeyA(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
}

TEST(UniqueHandles, MoveHandsOverOwnership) {
  UniqueHandle first(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(first);
  UniqueHandle second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_TRUE(SetEvent(second.get()));
  UniqueFile none;
  EXPECT_FALSE(none);
}

TEST(WindowText, LongGbkTextsSurviveTheRoundTrip) {
  HWND edit = CreateWindowExA(0, "EDIT", "", ES_MULTILINE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  const std::string long_text(5000, 'x');
  set_window_text(edit, "当前系统为 ");
  append_window_text(edit, long_text);
  EXPECT_EQ(window_text(edit), "当前系统为 " + long_text);
  DestroyWindow(edit);
}

}  // namespace
}  // namespace pravex
