// What a process holds, counted where the usual calls cannot: under Wine GetGuiResources and
// GetProcessHandleCount answer 0, and PROCESS_MEMORY_COUNTERS_EX.PrivateUsage stays 0.
// - GDI objects: the GDI handle table lies in the process, like Windows', named by its PEB
//   (GdiSharedHandleTable); an entry in use has a type. It is read with ReadProcessMemory and the
//   entries in use counted, stock objects left out.
// - Kernel handles: the system's handle list, entries of the process.
// - Private bytes: PagefileUsage, the commit charge (on Windows the same figure as PrivateUsage;
//   under Wine the process's anonymous memory).
#pragma once

#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <vector>

namespace pravex {

#pragma pack(push, 8)
struct GdiHandleEntry {
  UINT64 object;
  ULONG owner;
  USHORT unique;  // low 7 bits: extended type; bit 7: stock object
  UCHAR type;
  UCHAR flags;
  UINT64 user_pointer;
};
#pragma pack(pop)
static_assert(sizeof(GdiHandleEntry) == 24, "the table's entry");
inline constexpr std::size_t kGdiHandles = 0x10000;

using QueryProcess = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
using QueryThread = NTSTATUS(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
using QuerySystem = NTSTATUS(WINAPI*)(ULONG, PVOID, ULONG, PULONG);

template <typename Function>
Function ntdll_function(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), name)));
}

template <typename T>
bool read_from(HANDLE process, UINT_PTR address, T& value) {
  return address && ReadProcessMemory(process, reinterpret_cast<const void*>(address), &value, sizeof value, nullptr);
}

// The PEB names the table (GdiSharedHandleTable, at 0xF8 of a 64-bit PEB). A 32-bit process under
// Wine's WoW64 has it in its 64-bit PEB, found through a thread's 64-bit TEB, whose address the
// 32-bit TEB holds in GdiBatchCount (0xF70); the 64-bit TEB names the PEB at 0x60.
inline UINT_PTR gdi_table_address(HANDLE process, HANDLE thread) {
#ifdef _WIN64
  (void)thread;
  static const auto query = ntdll_function<QueryProcess>("NtQueryInformationProcess");
  PROCESS_BASIC_INFORMATION basic{};
  if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return 0;
  UINT64 table = 0;
  read_from(process, reinterpret_cast<UINT_PTR>(basic.PebBaseAddress) + 0xF8, table);
  return static_cast<UINT_PTR>(table);
#else
  struct ThreadBasic {
    NTSTATUS status;
    PVOID teb;
    PVOID client[2];
    KAFFINITY affinity;
    LONG priority, base_priority;
  } basic{};
  static const auto query = ntdll_function<QueryThread>("NtQueryInformationThread");
  if (!query || query(thread, 0, &basic, sizeof basic, nullptr) != 0) return 0;
  ULONG teb64 = 0;
  UINT64 peb64 = 0, table = 0;
  if (!read_from(process, reinterpret_cast<UINT_PTR>(basic.teb) + 0xF70, teb64) ||
      !read_from(process, teb64 + 0x60, peb64) || !read_from(process, static_cast<UINT_PTR>(peb64) + 0xF8, table)) {
    return 0;
  }
  return static_cast<UINT_PTR>(table);
#endif
}

// The GDI objects in use, in all and by kind; all is -1 when the table cannot be read. `thread` is
// one of the process's threads.
struct GdiCount {
  int all = -1;
  int dcs = 0, bitmaps = 0, brushes = 0, fonts = 0, regions = 0, others = 0;
};

inline GdiCount gdi_objects(HANDLE process, HANDLE thread) {
  GdiCount count;
  const UINT_PTR table = gdi_table_address(process, thread);
  if (!table) return count;
  std::vector<GdiHandleEntry> entries(kGdiHandles);
  if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                         entries.size() * sizeof(GdiHandleEntry), nullptr)) {
    return count;
  }
  count.all = 0;
  for (const GdiHandleEntry& entry : entries) {
    if (entry.type == 0 || (entry.unique & 0x80)) continue;
    ++count.all;
    switch (entry.type) {  // the kernel's object types
      case 0x01: ++count.dcs; break;
      case 0x04: ++count.regions; break;
      case 0x05: ++count.bitmaps; break;
      case 0x0a: ++count.fonts; break;
      case 0x10: ++count.brushes; break;
      default: ++count.others; break;
    }
  }
  return count;
}

// Kernel handles of a process, from the system's handle list; -1 when the list cannot be had.
inline int kernel_handles(DWORD process_id) {
  struct Entry {
    ULONG process;
    BYTE type, flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
  };
  struct List {
    ULONG count;
    Entry entries[1];
  };
  static const auto query = ntdll_function<QuerySystem>("NtQuerySystemInformation");
  constexpr ULONG kSystemHandleInformation = 16;
  constexpr auto kLengthMismatch = static_cast<NTSTATUS>(0xC0000004);
  std::vector<BYTE> buffer(1 << 16);
  NTSTATUS status = kLengthMismatch;
  while (query && status == kLengthMismatch && buffer.size() < (1u << 26)) {
    status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), nullptr);
    if (status == kLengthMismatch) buffer.resize(buffer.size() * 4);
  }
  if (!query || status != 0) return -1;
  const auto* list = reinterpret_cast<const List*>(buffer.data());
  int count = 0;
  for (ULONG i = 0; i < list->count; ++i) count += list->entries[i].process == process_id;
  return count;
}

// Private bytes in KB: the commit charge; 0 when it cannot be read.
inline double private_kb(HANDLE process) {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (!GetProcessMemoryInfo(process, &memory, sizeof memory)) return 0;
  return static_cast<double>(memory.PagefileUsage) / 1024.0;
}

}  // namespace pravex
