// The error policy of our own display connections: protocol errors on one
// never reach the process-wide handler, which may be Xlib's default that ends
// the host. A host can destroy its windows (and so ours) before we have read
// the DestroyNotify, and every request naming such a window until then fails.
// Requests whose failure we act on are checked instead (xcb). Any thread that
// owns the connection.
#pragma once

#include <X11/Xlib.h>

namespace platform {

void keepErrorsToThisConnection(Display* display);

} // namespace platform
