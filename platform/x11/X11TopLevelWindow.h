// A fixed-size top-level X11 window with a title, on a display connection of
// its own, for a UI that its host shows rather than embeds: the editor's
// window becomes its child as in a host's window. Knows when the user asked
// to close it, when another client destroyed it and when its connection
// broke; the connection's faults are kept to it (X11ConnectionFaults.h), so a
// window gone behind its back ends no host. The header names no Xlib type, so
// that portable headers may include it. UI thread. May call: Xlib,
// X11ConnectionFaults.
#pragma once

namespace platform {

class X11TopLevelWindow {
public:
    // Throws std::runtime_error without a display.
    X11TopLevelWindow(const char* title, int width, int height);
    ~X11TopLevelWindow();
    X11TopLevelWindow(const X11TopLevelWindow&) = delete;
    X11TopLevelWindow& operator=(const X11TopLevelWindow&) = delete;

    // The X11 window id, as the editor's parent.
    void* parent() const;
    // Reads the window's events; true from the user's close request, the
    // window's destruction or the connection's failure on.
    bool closed();

private:
    struct X11;
    X11* x = nullptr;
};

} // namespace platform
