// A stand-in host for the X11 back-end tests: its own display connection, a
// top-level window as the editor's parent that records the keys it receives,
// XTest input, and read-back. X11Input alone, on a connection of its own,
// plays input from another thread while a modal menu runs.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace test {

// The children of `window`, bottom first.
inline std::vector<Window> childrenOf(Display* display, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, window, &root, &parent, &children, &count);
    std::vector<Window> out(children, children + count);
    if (children)
        XFree(children);
    return out;
}

// XTest input and read-back on a display connection of its own.
class X11Input {
public:
    X11Input() {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            throw std::runtime_error("no X display");
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
            throw std::runtime_error("no XTest");
    }
    ~X11Input() { XCloseDisplay(display_); }
    X11Input(const X11Input&) = delete;
    X11Input& operator=(const X11Input&) = delete;

    Display* display() const { return display_; }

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

    // The topmost child of the root window (an open menu), or 0.
    Window topmost() const {
        const std::vector<Window> children = childrenOf(display_, DefaultRootWindow(display_));
        return children.empty() ? 0 : children.back();
    }

protected:
    Display* display_ = nullptr;
};

class X11Host : public X11Input {
public:
    X11Host(int width, int height) {
        XSetWindowAttributes a{};
        a.background_pixel = 0x404040;
        a.event_mask = StructureNotifyMask | ExposureMask | KeyPressMask | KeyReleaseMask;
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
    ~X11Host() { XDestroyWindow(display_, window_); }
    X11Host(const X11Host&) = delete;
    X11Host& operator=(const X11Host&) = delete;

    void* parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_)); }
    Window window() const { return window_; }

    void focus() {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }
    Window focused() const {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus;
    }
    // The key presses that reached the host's window since the last call, as keysyms.
    std::vector<KeySym> keysReceived() {
        XSync(display_, False);
        std::vector<KeySym> keys;
        XEvent e;
        while (XCheckTypedWindowEvent(display_, window_, KeyPress, &e))
            keys.push_back(XLookupKeysym(&e.xkey, 0));
        return keys;
    }

private:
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

// Runs `modal` (which opens a menu and returns once it has closed) while
// `play` gives input on a connection of its own from another thread. A menu
// that `play` leaves open is closed with Escape after a few seconds, so a
// failing test fails instead of hanging.
inline void whilePlaying(const std::function<void(X11Input&)>& play,
                         const std::function<void()>& modal) {
    std::atomic<bool> returned{false};
    std::thread player([&] {
        X11Input input;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        play(input);
        for (int i = 0; i < 60 && !returned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!returned) {
            input.tap(XK_Escape);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    modal();
    returned = true;
    player.join();
}

} // namespace test
