// The name of the running Windows release, asked of the system.
#pragma once

#include <string>

namespace pravex {

// One line naming the release, with the edition, architecture, service pack and build as asked;
// the empty text when the system will not tell its version.
std::string windows_version_text(bool with_edition, bool with_architecture, bool with_service_pack,
                                 bool with_build);

}  // namespace pravex
