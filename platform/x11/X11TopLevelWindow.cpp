/*
 * Opens a display connection, maps a window on it and folds its events into flags. closed() drains
 * the queue and sets flags that nothing clears, so true stays true. The destructor reads them to
 * decide whether a request may still name the window.
 */
#include "platform/x11/X11TopLevelWindow.h"

#include "platform/x11/X11ConnectionFaults.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <stdexcept>

namespace platform {

struct X11TopLevelWindow::X11 {
    Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    bool closeAsked = false;
    bool destroyed = false;
    bool broken = false; // the connection failed: nothing more can be done on it
};

X11TopLevelWindow::X11TopLevelWindow(const char* title, int width, int height) : x(new X11) {
    x->display = XOpenDisplay(nullptr);
    if (x->display == nullptr) {
        delete x;
        throw std::runtime_error("no X display");
    }
    Display* d = x->display;
    // Comes before the first request. The flag's address must stay valid until XCloseDisplay,
    // hence the delete after it.
    keepFaultsToThisConnection(d, &x->broken);
    x->window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), 0, 0, 0);
    XStoreName(d, x->window, title);
    XSizeHints* hints = XAllocSizeHints();
    if (hints != nullptr) {
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(d, x->window, hints);
        XFree(hints);
    }
    x->deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // Without this the window manager may cut the whole connection on close instead of sending a
    // ClientMessage.
    XSetWMProtocols(d, x->window, &x->deleteWindow, 1);
    XSelectInput(d, x->window, StructureNotifyMask);
    XMapRaised(d, x->window);
    // The editor names this window from another connection, so the server must have created it by
    // then.
    XSync(d, False);
}

X11TopLevelWindow::~X11TopLevelWindow() {
    if (!x->destroyed && !x->broken)
        XDestroyWindow(x->display, x->window);
    XCloseDisplay(x->display);
    delete x;
}

void* X11TopLevelWindow::parent() const {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(x->window));
}

bool X11TopLevelWindow::closed() {
    // XPending can itself meet the failure, so the flag is tested each round.
    while (!x->broken && XPending(x->display) > 0) {
        XEvent e;
        XNextEvent(x->display, &e);
        if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == x->deleteWindow)
            x->closeAsked = true;
        else if (e.type == DestroyNotify && e.xdestroywindow.window == x->window)
            x->destroyed = true;
    }
    return x->closeAsked || x->destroyed || x->broken;
}

} // namespace platform
