// What a display connection of our own does when the server refuses a request
// or goes away. Protocol errors stay on the connection and are dropped (the
// requests whose failure matters are checked ones): the default handler,
// which may be Xlib's and end the process, never sees them. A connection that
// breaks (the server killed) sets a flag instead of ending the process.
// Both are settings of the one connection; nothing process-wide changes.
// May call: Xlib.
#pragma once

#include <X11/Xlib.h>

namespace platform {

// On the thread that owns `display`, right after opening it; again to move
// the flag. `broken`, unless null, must outlive the connection; it becomes
// true on that thread when the connection fails. From then on Xlib's calls on
// the display return at once, except XNextEvent, which must then not be
// called without XPending first.
void keepFaultsToThisConnection(Display* display, bool* broken);

} // namespace platform
