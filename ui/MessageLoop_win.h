// Message dispatch shared by the main loop, the waits of the waiting window
// and the banner search: the forms see their keyboard messages first, and a
// WM_QUIT seen in a nested loop is passed on.
#pragma once

#include <windows.h>

namespace ui {

// Lets the form of the message pre-translate it (keyboard navigation), or
// translates and dispatches it.
void DispatchOneMessage(MSG& msg);

// Handles every pending message once. Returns false when WM_QUIT arrived; it
// is posted again so the outer loop ends too.
bool PumpPendingMessages();

}  // namespace ui
