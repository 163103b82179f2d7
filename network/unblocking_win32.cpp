#include "network/unblocking_win32.h"

#include "network/unblocking.h"

namespace pravex {

void remove_selected_permission(const ListControls& controls, int mode) {
  Win32ListWindow window(controls);
  Win32ListSystem system;
  remove_selected_permission(window, system, mode, blocked_removal(window, system));
}

}  // namespace pravex
