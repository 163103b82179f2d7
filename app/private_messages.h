// The window messages the tool sends itself. Each has one number, given here, so that no two
// subsystems ever pick the same one.
#pragma once

#include <windows.h>

namespace pravex {

// The settings restore's values reach the controls on the GUI thread: wparam the control id,
// lparam the value.
constexpr UINT kRestoredValueMessage = WM_APP + 1;
// A drop is taken in after the drop itself has ended, so the shell does not wait for the tasks.
constexpr UINT kTakeInDropMessage = WM_APP + 2;
// The tray icon's mouse events: lparam the mouse message.
constexpr UINT kTrayCallbackMessage = WM_APP + 3;

}  // namespace pravex
