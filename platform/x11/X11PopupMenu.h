// The X11 pop-up menu: an override-redirect window on the root window (so it
// may extend beyond the editor), laid out by MenuLayout and drawn by
// MenuPainter, with the pointer and keyboard grabbed from construction until
// destruction. The owning window feeds it the events of its window.
// May call: Xlib, X11Blitter, MenuLayout, MenuPainter.
#pragma once

#include "gui/CSurface.h"
#include "gui/PlatformWindow.h"
#include "platform/x11/MenuLayout.h"
#include "platform/x11/MenuPainter.h"
#include "platform/x11/X11Blitter.h"

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class X11PopupMenu {
public:
    // Opens the menu with its top-left corner at (rootX, rootY), kept on the screen.
    X11PopupMenu(Display* display, const std::vector<gui::PlatformMenuItem>& items, int rootX,
                 int rootY);
    ~X11PopupMenu();
    X11PopupMenu(const X11PopupMenu&) = delete;
    X11PopupMenu& operator=(const X11PopupMenu&) = delete;

    // False when the pointer could not be grabbed: the menu could never see a
    // click beside it, so it counts as closed without a choice.
    bool opened() const { return grabbedPointer_; }
    Window window() const { return window_; }
    // An event of the menu's window; once the menu closes, the chosen index or -1.
    std::optional<int> handle(const XEvent& event);

private:
    void highlight(int index);
    std::optional<int> handleKey(const XKeyEvent& key);

    Display* display_;
    std::vector<gui::PlatformMenuItem> items_;
    MenuMetrics metrics_;
    MenuLayout layout_;
    MenuPainter painter_;
    gui::CSurface surface_;
    Window window_ = 0;
    std::unique_ptr<X11Blitter> blitter_;
    bool grabbedPointer_ = false, grabbedKeyboard_ = false;
    int highlighted_ = -1;
    bool armed_ = false; // the opening click's release must not choose
};

} // namespace platform
