/*
 * Feeds the integrity levels of this process and of the shell to choose_drop_route.
 */
#include "intake/drop_route_win32.h"

#include "intake/file_intake_win32.h"

namespace pravex {

DropRoute drop_route_for_this_process() {
  return choose_drop_route(own_integrity_level(), shell_integrity_level());
}

}  // namespace pravex
