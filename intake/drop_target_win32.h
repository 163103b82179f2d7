// Files dropped on the main window: our own OLE drop target for CF_HDROP, and the shell's
// WM_DROPFILES route for when the shell cannot reach an OLE target in this (elevated) process.
#pragma once

#include <ole2.h>
#include <shellapi.h>
#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <vector>

#include "intake/file_intake.h"

namespace pravex {

// Receives the names of one drop, in drop order.
using IntakeCallback = std::function<void(const std::vector<IntakeName>&)>;

// A drop target that accepts CF_HDROP (copy, never move) and hands the dropped names to `callback`.
Microsoft::WRL::ComPtr<IDropTarget> make_drop_target(IntakeCallback callback);

// RegisterDragDrop with a new drop target; OLE keeps it alive until revoke_drop_target. The thread
// must have called OleInitialize.
bool register_drop_target(HWND window, IntakeCallback callback);
void revoke_drop_target(HWND window);

// Sets up the one route that works from the shell: the OLE target when the shell runs at the tool's
// integrity level or above (or the levels are unknown), else DragAcceptFiles with the message filter
// opened. The window procedure passes WM_DROPFILES to handle_drop_files either way.
DropRoute register_file_drops(HWND window, IntakeCallback callback);

// Undoes register_file_drops; call before the window is destroyed.
void revoke_file_drops(HWND window);

// WM_DROPFILES: reads the names, releases the drop (DragFinish), then calls `callback`.
void handle_drop_files(HDROP drop, const IntakeCallback& callback);

}  // namespace pravex
