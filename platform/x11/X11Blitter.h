// Keeps a window-sized image of what the window shows and puts parts of it on
// screen: XShmPutImage when the server can attach our shared memory, plain
// XPutImage otherwise. The attach is tried as a checked request, so a server
// without shared memory never reaches the process's X error handler. A shared
// put is not waited for: the image's memory is written again only after a round
// trip, and only where a put the server may not have read yet overlaps.
// May call: Xlib, XShm, xcb-shm, platform/shared.
#pragma once

#include "gui/PlatformWindow.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <array>
#include <cstddef>

namespace platform {

class X11Blitter {
public:
    // `trySharedMemory` false forces the plain path (as over a network connection).
    X11Blitter(Display* display, Drawable target, Visual* visual, int depth, int width, int height,
               bool trySharedMemory = true);
    ~X11Blitter();
    X11Blitter(const X11Blitter&) = delete;
    X11Blitter& operator=(const X11Blitter&) = delete;

    bool usesSharedMemory() const { return shared_; }
    // Converts `area` of the surface into the image and shows it.
    void present(const gui::PixelSurface& surface, const gui::PlatformRect& area);
    // Shows `area` again from the image (no new pixels).
    void repaint(const gui::PlatformRect& area);

private:
    bool attachSharedMemory();
    gui::PlatformRect clip(const gui::PlatformRect& area) const;
    void awaitReadsOverlapping(const gui::PlatformRect& area);

    Display* display_;
    Drawable target_;
    Visual* visual_;
    int depth_, width_, height_;
    GC gc_;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool shared_ = false;
    // Areas of shared puts sent since the last round trip.
    std::array<gui::PlatformRect, 8> unread_{};
    std::size_t unreadCount_ = 0;
};

} // namespace platform
