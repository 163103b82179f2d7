// Waiting on the GUI thread without freezing the window: queued messages are dispatched meanwhile.
#pragma once

#include <windows.h>

namespace pravex {

enum class WaitOutcome { Signalled, TimedOut, Quit };

// Waits for the handle (or, with none, just lets the time pass) at most timeout_ms, dispatching the
// thread's messages meanwhile. A WM_QUIT ends the wait and is posted again for the real message loop.
WaitOutcome wait_dispatching(HANDLE handle, unsigned long timeout_ms);

}  // namespace pravex
