// The header facts of an executable file on disk, and the system's DEP policy.
#pragma once

#include <optional>
#include <string>

#include "sysinfo/pe_header.h"

namespace pravex {

// Reads only the headers; nothing when the file cannot be opened or is no PE image.
std::optional<PeImage> read_pe_image_file(const std::wstring& path);
std::optional<PeImage> read_pe_image_file(const std::string& ansi_path);

// GetSystemDEPPolicy's answer (0 AlwaysOff, 1 AlwaysOn, 2 OptIn, 3 OptOut); -1 where the system
// does not offer it.
int system_dep_policy();

}  // namespace pravex
