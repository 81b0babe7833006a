/*
 * Writes the properties from which a window manager learns how to treat a window. describeTopLevel
 * sets them all and ends with setTitle, which can also be called alone to change the title later.
 */
#include "TopLevelWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

namespace quillora::player {

Atom describeTopLevel(Display* d, Window w, int width, int height, const std::string& title) {
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &deleteWindow, 1);
    // Xlib reads property data of format 32 as an array of long, even where long has 64 bits.
    const long pid = getpid();
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);

    XSizeHints* size = XAllocSizeHints();
    size->flags = PMinSize | PMaxSize;
    // Equal minimum and maximum sizes are what makes the window fixed.
    size->min_width = size->max_width = width;
    size->min_height = size->max_height = height;
    XClassHint* kind = XAllocClassHint();
    char resName[] = "quillora", resClass[] = "Quillora";
    kind->res_name = resName;
    kind->res_class = resClass;
    XWMHints* wm = XAllocWMHints();
    wm->flags = InputHint;
    wm->input = True;
    Xutf8SetWMProperties(d, w, nullptr, nullptr, nullptr, 0, size, wm, kind);
    XFree(size);
    XFree(kind);
    XFree(wm);
    setTitle(d, w, title);
    return deleteWindow;
}

void setTitle(Display* d, Window w, const std::string& title) {
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False),
                    XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    // Also sets the older WM_NAME and WM_ICON_NAME; the null hints leave the size and class set
    // earlier untouched.
    Xutf8SetWMProperties(d, w, title.c_str(), title.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
}

} // namespace quillora::player
