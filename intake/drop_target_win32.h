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

// Sets up one route (drop_route_for_this_process picks it): the OLE target with `callback`, or
// DragAcceptFiles with the message filter opened. The window procedure passes WM_DROPFILES to
// handle_drop_files either way, with a callback of its own: any process can send that message.
void register_file_drops(HWND window, DropRoute route, IntakeCallback callback);

// Undoes register_file_drops; call before the window is destroyed.
void revoke_file_drops(HWND window);

// WM_DROPFILES: checks the block the message carries (drop_block_is_sound), reads the names,
// releases the drop (DragFinish), then calls `callback`. A block that fails the check is neither
// read nor released: the sender chose that value, and it may be nothing of ours or already freed.
void handle_drop_files(HDROP drop, const IntakeCallback& callback);

}  // namespace pravex
