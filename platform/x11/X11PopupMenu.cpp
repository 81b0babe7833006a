/*
 * Opens the menu completely in the constructor, then works as a small state machine driven by
 * events. The constructor places and maps the window, takes the grabs and shows the first picture.
 * After that handle() turns pointer and key events into a change of highlighted_, which
 * highlight() draws, or into a result that ends the menu. An empty optional means the menu is
 * still open; the window itself goes away only in the destructor.
 */
#include "platform/x11/X11PopupMenu.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

// layout_ is built from items_ and metrics_, and painter_ and surface_ need layout_, so these
// members must stay declared in this order.
X11PopupMenu::X11PopupMenu(Display* display, const std::vector<gui::PlatformMenuItem>& items,
                           int rootX, int rootY)
    : display_(display), items_(items), layout_(items_, metrics_, menuTextWidth),
      painter_(items_, layout_, metrics_), surface_(layout_.width(), layout_.height()) {
    const int screen = DefaultScreen(display_);
    // On a screen 1920 wide, a menu 200 wide asked for at 1800 opens at 1720. A menu larger than
    // the screen starts at 0, so its top-left corner stays visible.
    int x = std::max(0, std::min(rootX, DisplayWidth(display_, screen) - layout_.width()));
    int y = std::max(0, std::min(rootY, DisplayHeight(display_, screen) - layout_.height()));

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | StructureNotifyMask;
    window_ = XCreateWindow(
        display_, RootWindow(display_, screen), x, y, static_cast<unsigned>(layout_.width()),
        static_cast<unsigned>(layout_.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWEventMask, &attributes);
    Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
    Atom popup = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    XChangeProperty(display_, window_, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&popup), 1);
    // The window copies depth and visual from the root window, so the screen's defaults describe
    // it correctly to the blitter.
    blitter_ = std::make_unique<X11Blitter>(display_, window_, DefaultVisual(display_, screen),
                                            DefaultDepth(display_, screen), layout_.width(),
                                            layout_.height());
    painter_.paintAll(surface_, highlighted_);
    XMapRaised(display_, window_);
    // A grab fails on a window that is not viewable, so the server must have handled the mapping
    // before the first attempt.
    XSync(display_, False);

    // Another client's grab (the host's, a window manager's) clears quickly.
    constexpr unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    // Each grab is retried on its own and kept once held. 100 attempts with pauses of 5 ms give up
    // after about half a second; without the keyboard the menu still works by mouse, as opened()
    // asks only for the pointer.
    for (int attempt = 0; attempt < 100 && !(grabbedPointer_ && grabbedKeyboard_); ++attempt) {
        if (!grabbedPointer_)
            grabbedPointer_ = XGrabPointer(display_, window_, False, mask, GrabModeAsync,
                                           GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        if (!grabbedKeyboard_)
            grabbedKeyboard_ = XGrabKeyboard(display_, window_, False, GrabModeAsync, GrabModeAsync,
                                             CurrentTime) == GrabSuccess;
        if (!(grabbedPointer_ && grabbedKeyboard_))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Fills the blitter's image for the first time; the Expose events handled later only show that
    // image again.
    blitter_->present(surface_.view(), {0, 0, layout_.width(), layout_.height()});
}

X11PopupMenu::~X11PopupMenu() {
    if (grabbedPointer_)
        XUngrabPointer(display_, CurrentTime);
    if (grabbedKeyboard_)
        XUngrabKeyboard(display_, CurrentTime);
    // The blitter draws into the window, so it goes first.
    blitter_.reset();
    XDestroyWindow(display_, window_);
    XFlush(display_);
}

std::optional<int> X11PopupMenu::handle(const XEvent& event) {
    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        blitter_->repaint({e.x, e.y, e.x + e.width, e.y + e.height});
        break;
    }
    case MotionNotify: {
        int hit = layout_.hitTest(event.xmotion.x, event.xmotion.y);
        // Reaching an item with the pointer arms the menu, so press, drag and release chooses in
        // one movement.
        armed_ = armed_ || hit >= 0;
        highlight(hit);
        break;
    }
    case ButtonPress: {
        const XButtonEvent& b = event.xbutton;
        // Buttons above 3 include the wheel, which neither arms nor closes the menu.
        if (b.button > Button3)
            break;
        // The grab reports clicks anywhere on the screen relative to this window, so one to the
        // left or above has negative coordinates.
        if (b.x < 0 || b.y < 0 || b.x >= layout_.width() || b.y >= layout_.height())
            return -1; // a click beside the menu closes it
        armed_ = true;
        break;
    }
    case ButtonRelease: {
        if (event.xbutton.button > Button3 || !armed_)
            break;
        int hit = layout_.hitTest(event.xbutton.x, event.xbutton.y);
        if (hit >= 0)
            return hit;
        break;
    }
    case KeyPress:
        return handleKey(event.xkey);
    case UnmapNotify:
    case DestroyNotify:
        return -1;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<int> X11PopupMenu::handleKey(const XKeyEvent& key) {
    // Index 0 is the key's unshifted symbol, so Shift and Caps Lock make no difference here.
    KeySym keysym = XLookupKeysym(const_cast<XKeyEvent*>(&key), 0);
    int next = highlighted_;
    switch (keysym) {
    case XK_Escape:
        return -1;
    case XK_Return:
    case XK_KP_Enter:
    case XK_space:
        if (layout_.choosable(highlighted_))
            return highlighted_;
        break;
    case XK_Down:
    case XK_KP_Down:
        next = layout_.step(highlighted_, 1);
        break;
    case XK_Up:
    case XK_KP_Up:
        next = layout_.step(highlighted_, -1);
        break;
    case XK_Right:
    case XK_KP_Right:
        // With nothing highlighted there is no column to leave, so Left and Right both start as
        // Down does.
        next = highlighted_ < 0 ? layout_.step(-1, 1) : layout_.stepColumn(highlighted_, 1);
        break;
    case XK_Left:
    case XK_KP_Left:
        next = highlighted_ < 0 ? layout_.step(-1, 1) : layout_.stepColumn(highlighted_, -1);
        break;
    default:
        break;
    }
    highlight(next);
    return std::nullopt;
}

// Going from item 2 to item 5 paints 2 plain and 5 highlighted; -1 on either side means no item
// and is skipped. highlighted_ changes last because the loop still needs the old value.
void X11PopupMenu::highlight(int index) {
    if (index == highlighted_)
        return;
    // Only the two items that change are drawn and shown again.
    for (int changed : {highlighted_, index})
        if (changed >= 0)
            blitter_->present(surface_.view(),
                              painter_.paintItem(surface_, changed, changed == index));
    highlighted_ = index;
}

} // namespace platform
