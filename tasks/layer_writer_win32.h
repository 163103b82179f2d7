// Stores or removes the two compatibility-layer entries of one program.
#pragma once

#include <string>

#include "tasks/layer_string.h"

namespace pravex {

// The DEP entry is handled first, then the user entry; both steps always run. An entry that is
// already absent counts as removed. An empty (or all-blank) path is refused: nothing is touched and
// both entries are reported as failed.
// The user entry goes to the hive of the user whose desktop it is (see desktop_user_win32.h).
// scope: where the user tokens go (see layer_string.h); the window's task keeps the default.
LayerFailures apply_layers(const std::string& path, bool dep, bool admin, bool no_scaling, int compat_index,
                           UserTokenScope scope = UserTokenScope::PerUser);
LayerFailures apply_layers(const std::string& path, bool dep, bool admin, bool no_scaling, int compat_index,
                           const UserHive& user, UserTokenScope scope = UserTokenScope::PerUser);

}  // namespace pravex
