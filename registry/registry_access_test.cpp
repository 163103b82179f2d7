/*
 * Checks registry_access against fixed masks for each pair of its two inputs, and that the write,
 * delete and read masks always agree on one view; is_64bit_windows_architecture is checked on the
 * four named architecture values and on others.
 */
#include "registry/registry_access.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

TEST(RegistryAccess, ArchitecturesOf64BitWindows) {
  const struct {
    unsigned short architecture;
    bool windows_64;
  } cases[] = {{0, false}, {5, false}, {6, true}, {9, true}, {10, true}, {12, true}, {0xFFFF, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(is_64bit_windows_architecture(c.architecture), c.windows_64) << c.architecture;
  }
}

struct AccessCase {
  const char* setting;
  bool windows_64;
  bool wow64;
  unsigned long write_mask;
  unsigned long all_access_mask;
  unsigned long read_mask;
  bool switch_fs_redirection;
};

TEST(RegistryAccess, MasksOfEverySetting) {
  const AccessCase cases[] = {
      {"32-bit Windows", false, false, 0x2001F, 0xF023F, 0x20219, false},
      {"32-bit process on 64-bit Windows", true, true, 0x2011F, 0xF013F, 0x20119, true},
      {"64-bit process on 64-bit Windows", true, false, 0x2011F, 0xF013F, 0x20119, false},
      // Windows that does not name its architecture as 64-bit but runs the process under WOW64.
      {"WOW64 on an unknown architecture", false, true, 0x2011F, 0xF013F, 0x20119, true},
  };
  for (const auto& c : cases) {
    const RegistryAccess access = registry_access(c.windows_64, c.wow64);
    EXPECT_EQ(access.write_mask, c.write_mask) << c.setting;
    EXPECT_EQ(access.all_access_mask, c.all_access_mask) << c.setting;
    EXPECT_EQ(access.read_mask, c.read_mask) << c.setting;
    EXPECT_EQ(access.switch_fs_redirection, c.switch_fs_redirection) << c.setting;
  }
}

// A delete must look in the view a write stored into, or a permission can never be taken back.
TEST(RegistryAccess, WritesDeletesAndRecordsShareOneView) {
  for (bool windows_64 : {false, true}) {
    for (bool wow64 : {false, true}) {
      const RegistryAccess access = registry_access(windows_64, wow64);
      const bool write_64 = (access.write_mask & kKeyWow64_64Key) != 0;
      const bool delete_64 = (access.all_access_mask & kKeyWow64_64Key) != 0;
      const bool read_64 = (access.read_mask & kKeyWow64_64Key) != 0;
      EXPECT_EQ(write_64, delete_64) << windows_64 << wow64;
      EXPECT_EQ(write_64, read_64) << windows_64 << wow64;
      EXPECT_EQ(access.view_64, write_64);
    }
  }
}

}  // namespace
}  // namespace pravex
