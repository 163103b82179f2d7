// Which registry view and access masks the registry operations use, decided from two facts: the
// processor architecture of the running Windows and whether this process runs under WOW64.
#pragma once

namespace pravex {

// Windows SDK values, spelled out so that this file builds without <windows.h>.
inline constexpr unsigned long kKeyRead = 0x20019;
inline constexpr unsigned long kKeyWrite = 0x20006;
inline constexpr unsigned long kKeyAllAccess = 0xF003F;
inline constexpr unsigned long kKeyWow64_64Key = 0x0100;
inline constexpr unsigned long kKeyWow64_32Key = 0x0200;

inline constexpr unsigned short kArchitectureAmd64 = 9;
inline constexpr unsigned short kArchitectureIa64 = 6;
inline constexpr unsigned short kArchitectureIa32OnWin64 = 10;
inline constexpr unsigned short kArchitectureArm64 = 12;

// True for the architectures of 64-bit Windows: AMD64, IA64, IA32 on Win64 and ARM64.
bool is_64bit_windows_architecture(unsigned short architecture);

struct RegistryAccess {
  bool view_64 = false;                // every operation works on the 64-bit view
  unsigned long write_mask = 0;        // write_registry_value
  unsigned long all_access_mask = 0;   // delete_registry_value and write_record_value
  unsigned long read_mask = 0;         // reading the lists: no write access needed, same view
  bool switch_fs_redirection = false;  // a WOW64 process turns file-system redirection off to write
};

// One decision for writes, deletes and record writes, so that a delete always finds what a write
// stored: the 64-bit view whenever Windows is 64-bit or the process runs under WOW64.
RegistryAccess registry_access(bool windows_64, bool wow64);

}  // namespace pravex
