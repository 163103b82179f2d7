#include "registry/registry_access.h"

namespace pravex {

bool is_64bit_windows_architecture(unsigned short architecture) {
  return architecture == kArchitectureAmd64 || architecture == kArchitectureIa64 ||
         architecture == kArchitectureIa32OnWin64 || architecture == kArchitectureArm64;
}

RegistryAccess registry_access(bool windows_64, bool wow64) {
  RegistryAccess access;
  access.view_64 = windows_64 || wow64;
  access.write_mask = kKeyRead | kKeyWrite | (access.view_64 ? kKeyWow64_64Key : 0);
  // On 32-bit Windows the view flag is ignored; it is kept for the masks the tool has always used.
  access.all_access_mask = kKeyAllAccess | (access.view_64 ? kKeyWow64_64Key : kKeyWow64_32Key);
  access.read_mask = kKeyRead | (access.all_access_mask & (kKeyWow64_64Key | kKeyWow64_32Key));
  // A native 64-bit process has no redirection to switch off.
  access.switch_fs_redirection = access.view_64 && wow64;
  return access;
}

}  // namespace pravex
