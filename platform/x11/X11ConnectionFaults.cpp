/*
 * Drops protocol errors on one Display and turns its loss into a flag.
 */
#include "platform/x11/X11ConnectionFaults.h"

#include <X11/Xlibint.h>

namespace platform {
namespace {

Bool dropError(Display*, XErrorEvent*, xError*) {
    return False;
}

void markBroken(Display*, void* broken) {
    if (broken != nullptr)
        *static_cast<bool*>(broken) = true;
}

} // namespace

void keepFaultsToThisConnection(Display* display, bool* broken) {
    for (int code = 1; code < 256; ++code)
        XESetWireToError(display, code, dropError);
    // Without this, Xlib's default exit handler would end the process after an I/O error.
    XSetIOErrorExitHandler(display, markBroken, broken);
}

} // namespace platform
