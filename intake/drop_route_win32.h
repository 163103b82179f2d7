// Which drop route this process sets up. Kept in a file of its own so that a test build of the
// tool can link another answer in its place and drive the shell's route through the real window.
#pragma once

#include "intake/file_intake.h"

namespace pravex {

// The route the integrity levels of this process and of the shell ask for (choose_drop_route).
DropRoute drop_route_for_this_process();

}  // namespace pravex
