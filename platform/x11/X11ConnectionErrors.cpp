/*
 * Silences protocol errors on one Display through its per-code converters.
 */
#include "platform/x11/X11ConnectionErrors.h"

#include <X11/Xlibint.h>

namespace platform {
namespace {

Bool dropError(Display*, XErrorEvent*, xError*) {
    // False stops Xlib before it calls the error handler.
    return False;
}

} // namespace

void keepErrorsToThisConnection(Display* display) {
    for (int code = 1; code < 256; ++code)
        XESetWireToError(display, code, dropError);
}

} // namespace platform
