#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

namespace {

// Every run starts, and leaves, the prefix without a settings file, so boxes start unticked.
class CleanSettings : public testing::Environment {
 public:
  void SetUp() override { pravex::e2e::remove_settings_file(); }
  void TearDown() override { pravex::e2e::remove_settings_file(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new CleanSettings);  // gtest takes ownership
  return RUN_ALL_TESTS();
}
