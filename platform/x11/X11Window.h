// The X11 back-end's window: a child of the host's window on a display
// connection of our own, whose events are handled when the host calls idle
// (pumpEvents) and while a pop-up menu runs, which is modal. Owns the blitter,
// the clipboard, the input method and the inline editor while one is open.
// Keys are left to the host's window: ours selects none and takes the keyboard
// focus only for an inline edit, giving it back to where it was afterwards.
// May call: Xlib, xcb (checked requests), the other files of platform/x11,
// platform/shared.
#pragma once

#include "gui/PlatformWindow.h"
#include "platform/x11/X11Blitter.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11TextEditor.h"

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>

namespace platform {

class X11Window final : public gui::PlatformWindow {
public:
    static std::unique_ptr<X11Window> create(Window parent, int width, int height,
                                             gui::PlatformEventSink& sink);
    ~X11Window() override;

    void present(const gui::PixelSurface& surface, const gui::PlatformRect& area) override;
    void pumpEvents() override;
    void setMouseCapture(bool captured) override;
    int currentModifiers() const override;
    void popupMenu(const std::vector<gui::PlatformMenuItem>& items, int x, int y,
                   std::function<void(int)> done) override;
    void beginTextEdit(const gui::PlatformRect& area, const std::string& text,
                       const gui::PlatformTextEditStyle& style,
                       std::function<void(const std::string&)> done) override;
    void endTextEdit() override;
    void* nativeHandle() const override;

    Display* display() const { return display_; }
    bool usesSharedMemory() const { return blitter_ && blitter_->usesSharedMemory(); }

private:
    X11Window(Display* display, Window parent, Window window, Visual* visual, Colormap colormap,
              int depth, int width, int height, gui::PlatformEventSink& sink);

    void dispatch(XEvent& event);
    void handleOwnEvent(XEvent& event);
    void handleButton(const XButtonEvent& button, bool pressed);
    // Runs the menu until it closes; answers the chosen index or -1.
    int runMenu(const std::vector<gui::PlatformMenuItem>& items, int rootX, int rootY);
    // The next event, waiting for one; false once the connection has broken.
    bool waitForEvent(XEvent& event);
    void finishTextEdit(bool commit);
    void returnFocus();
    bool setFocus(Window target, int revertTo);

    Display* display_;
    Window parent_;
    Window window_;
    Visual* visual_;
    Colormap colormap_;
    int depth_;
    gui::PlatformEventSink& sink_;
    std::unique_ptr<X11Blitter> blitter_;
    X11Clipboard clipboard_;
    XIM inputMethod_ = nullptr;
    std::unique_ptr<X11TextEditor> editor_;
    std::function<void(const std::string&)> editDone_;
    Window focusBeforeEdit_ = None;
    int revertBeforeEdit_ = RevertToParent;
    int heldButtons_ = 0;
    bool captured_ = false;
    bool destroyed_ = false; // the host took its window (and so ours) down first
    bool broken_ = false;    // the display connection failed (the server went away)
    Time lastPress_ = 0;
    unsigned lastPressButton_ = 0;
    int lastPressX_ = 0, lastPressY_ = 0;
};

} // namespace platform
