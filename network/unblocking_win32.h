// The list menu's removal bound to a real list view, result box and system, with the blocked list's
// unblocking handed to the lists from here.
#pragma once

#include "lists/permission_lists_win32.h"

namespace pravex {

void remove_selected_permission(const ListControls& controls, int mode);

}  // namespace pravex
