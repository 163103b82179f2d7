// Whether a DEP exclusion can take effect: Windows applies per-program exclusions only under the
// OptOut policy, and 64-bit programs always run with DEP. The report and the DEP list say so.
#pragma once

#include <optional>
#include <string>

#include "sysinfo/pe_header.h"

namespace pravex {

// The answers of GetSystemDEPPolicy.
enum class DepPolicy { AlwaysOff = 0, AlwaysOn = 1, OptIn = 2, OptOut = 3, Unknown = -1 };
DepPolicy dep_policy_of(int answer);

// What the target's header says, as far as DEP is concerned.
enum class ImageKind { NotAnImage, Image32, Image32NxCompatible, Image64 };
ImageKind image_kind(const std::optional<PeImage>& image);

// The line after the report of a granted exclusion (ending in CR LF), or empty when the exclusion
// works. The 64-bit line wins over the policy; a file that is no image gets the policy's line alone.
std::string dep_exclusion_note(DepPolicy policy, ImageKind kind);

// The line the DEP list shows once when it opens, for the whole list; empty under OptOut.
std::string dep_list_note(DepPolicy policy);

}  // namespace pravex
