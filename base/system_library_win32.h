// DLLs the tool loads itself, only ever from the system directory. The tool runs elevated and is
// often started from Downloads, where anyone can leave a DLL of a system name beside it.
#pragma once

#include <windows.h>

#include "base/win32_handles.h"

namespace pravex {

// Restricts the DLL search of this process to the system directory (SetDefaultDllDirectories,
// looked up at run time: releases before it keep their own order). The first thing main does.
// True when the restriction is in force.
bool restrict_dll_search_to_system_directory();

// `name` (a bare file name such as L"gdiplus.dll") loaded by its full path in the system directory,
// its own dependencies looked for there first; null when it is not there.
UniqueHmodule load_system_library(const wchar_t* name);

// A library the process keeps loaded from the system directory for its whole life (gdiplus.dll,
// version.dll): taken once, on first use, and never by name alone. Null when it is not there.
HMODULE system_library(const wchar_t* name);

template <typename Fn>
Fn system_function(const wchar_t* library, const char* name) {
  return lookup_function<Fn>(system_library(library), name);
}

}  // namespace pravex
