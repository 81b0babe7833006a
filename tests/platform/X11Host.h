// A stand-in host for the X11 back-end tests: its own display connection, a
// top-level window as the editor's parent, XTest input, and read-back.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace test {

class X11Host {
public:
    X11Host(int width, int height) {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            throw std::runtime_error("no X display");
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
            throw std::runtime_error("no XTest");
        XSetWindowAttributes a{};
        a.background_pixel = 0x404040;
        a.event_mask = StructureNotifyMask | ExposureMask;
        a.override_redirect = True; // no window manager: place it exactly
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), 40, 30,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWEventMask | CWOverrideRedirect, &a);
        XMapRaised(display_, window_);
        XSync(display_, False);
        XEvent e;
        while (!XCheckTypedWindowEvent(display_, window_, MapNotify, &e))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~X11Host() {
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    X11Host(const X11Host&) = delete;
    X11Host& operator=(const X11Host&) = delete;

    Display* display() const { return display_; }
    void* parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_)); }

    // Root position of a point in `window`.
    void toRoot(Window window, int x, int y, int& rootX, int& rootY) const {
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                              &child);
    }
    void moveTo(Window window, int x, int y) {
        int rx = 0, ry = 0;
        toRoot(window, x, y, rx, ry);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), rx, ry, CurrentTime);
        XSync(display_, False);
    }
    void button(unsigned number, bool down) {
        XTestFakeButtonEvent(display_, number, down ? True : False, CurrentTime);
        XSync(display_, False);
    }
    void key(KeySym keysym, bool down) {
        KeyCode code = XKeysymToKeycode(display_, keysym);
        XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
        XSync(display_, False);
    }
    void tap(KeySym keysym) {
        key(keysym, true);
        key(keysym, false);
    }
    // Puts `keysym` on a spare keycode so that XTest can type it.
    void mapSpareKey(KeySym keysym) {
        if (XKeysymToKeycode(display_, keysym))
            return;
        int low = 0, high = 0;
        XDisplayKeycodes(display_, &low, &high);
        KeySym symbols[] = {keysym, keysym};
        XChangeKeyboardMapping(display_, high - 1, 2, symbols, 1);
        XSync(display_, False);
    }

    // 0xAABBGGRR pixels of `window` (alpha 255), read back from the server.
    std::vector<std::uint32_t> readBack(Window window, int width, int height) {
        XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
        if (!image)
            return {};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned long p = XGetPixel(image, x, y);
                std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                out[static_cast<std::size_t>(y) * width + x] = r | g << 8 | b << 16 | 0xff000000u;
            }
        XDestroyImage(image);
        return out;
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

// Calls `pump` until `done` holds or the time runs out.
inline bool pumpUntil(const std::function<void()>& pump, const std::function<bool()>& done,
                      int milliseconds = 2000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        pump();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pump();
    return done();
}

} // namespace test
