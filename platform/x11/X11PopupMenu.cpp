#include "platform/x11/X11PopupMenu.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {
namespace {

constexpr std::uint32_t kBack = 0xfff0f0f0, kText = 0xff000000, kHighlight = 0xffd77833,
                        kHighlightText = 0xffffffff, kLine = 0xffa0a0a0, kBorder = 0xff808080;
constexpr int kMenuFontPixels = 12;

} // namespace

X11PopupMenu::X11PopupMenu(Display* display, const std::vector<gui::PlatformMenuItem>& items,
                           int rootX, int rootY)
    : display_(display), items_(items),
      text_(display, DefaultScreen(display), DefaultVisual(display, DefaultScreen(display)),
            DefaultColormap(display, DefaultScreen(display)), kMenuFontPixels),
      layout_(items_, metrics_, [this](const std::string& title) { return text_.width(title); }),
      visual_(DefaultVisual(display, DefaultScreen(display))) {
    const int screen = DefaultScreen(display_);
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
    buffer_ = XCreatePixmap(display_, window_, static_cast<unsigned>(layout_.width()),
                            static_cast<unsigned>(layout_.height()),
                            static_cast<unsigned>(DefaultDepth(display_, screen)));
    gc_ = XCreateGC(display_, buffer_, 0, nullptr);
    XMapRaised(display_, window_);
    XSync(display_, False);

    // Another client's grab (the host's, a window manager's) clears quickly.
    constexpr unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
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
    paint();
}

X11PopupMenu::~X11PopupMenu() {
    if (grabbedPointer_)
        XUngrabPointer(display_, CurrentTime);
    if (grabbedKeyboard_)
        XUngrabKeyboard(display_, CurrentTime);
    XFreeGC(display_, gc_);
    XFreePixmap(display_, buffer_);
    XDestroyWindow(display_, window_);
    XFlush(display_);
}

std::optional<int> X11PopupMenu::handle(const XEvent& event) {
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0)
            paint();
        break;
    case MotionNotify: {
        int hit = layout_.hitTest(event.xmotion.x, event.xmotion.y);
        armed_ = armed_ || hit >= 0;
        if (hit != highlighted_) {
            highlighted_ = hit;
            paint();
        }
        break;
    }
    case ButtonPress: {
        const XButtonEvent& b = event.xbutton;
        if (b.button > Button3)
            break;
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
        next = highlighted_ < 0 ? layout_.step(-1, 1) : layout_.stepColumn(highlighted_, 1);
        break;
    case XK_Left:
    case XK_KP_Left:
        next = highlighted_ < 0 ? layout_.step(-1, 1) : layout_.stepColumn(highlighted_, -1);
        break;
    default:
        break;
    }
    if (next != highlighted_) {
        highlighted_ = next;
        paint();
    }
    return std::nullopt;
}

void X11PopupMenu::paint() {
    fill(kBack, 0, 0, layout_.width(), layout_.height());
    const int baselineOffset = (metrics_.itemHeight + text_.ascent() - text_.descent()) / 2;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const gui::PlatformRect& r = layout_.itemRect(static_cast<int>(i));
        const gui::PlatformMenuItem& item = items_[i];
        if (item.separator) {
            fill(kLine, r.left + 4, (r.top + r.bottom) / 2, r.right - r.left - 8, 1);
            continue;
        }
        bool lit = static_cast<int>(i) == highlighted_;
        if (lit)
            fill(kHighlight, r.left, r.top, r.right - r.left, r.bottom - r.top);
        std::uint32_t ink = lit ? kHighlightText : kText;
        if (item.checked)
            drawCheck(ink, r.left + 6, (r.top + r.bottom) / 2);
        text_.draw(buffer_, ink, r.left + metrics_.textPadding, r.top + baselineOffset, item.title);
    }
    for (int c = 1; c < layout_.columnCount(); ++c)
        fill(kLine, layout_.columnLeft(c) - 1, 1, 1, layout_.height() - 2);
    XSetForeground(display_, gc_, nativePixel(visual_, kBorder));
    XDrawRectangle(display_, buffer_, gc_, 0, 0, static_cast<unsigned>(layout_.width() - 1),
                   static_cast<unsigned>(layout_.height() - 1));
    XCopyArea(display_, buffer_, window_, gc_, 0, 0, static_cast<unsigned>(layout_.width()),
              static_cast<unsigned>(layout_.height()), 0, 0);
    XFlush(display_);
}

void X11PopupMenu::fill(std::uint32_t colour, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0)
        return;
    XSetForeground(display_, gc_, nativePixel(visual_, colour));
    XFillRectangle(display_, buffer_, gc_, x, y, static_cast<unsigned>(w),
                   static_cast<unsigned>(h));
}

void X11PopupMenu::drawCheck(std::uint32_t colour, int x, int middle) {
    XSetForeground(display_, gc_, nativePixel(visual_, colour));
    XSetLineAttributes(display_, gc_, 2, LineSolid, CapRound, JoinRound);
    XPoint points[] = {{static_cast<short>(x), static_cast<short>(middle)},
                       {static_cast<short>(x + 3), static_cast<short>(middle + 3)},
                       {static_cast<short>(x + 9), static_cast<short>(middle - 4)}};
    XDrawLines(display_, buffer_, gc_, points, 3, CoordModeOrigin);
    XSetLineAttributes(display_, gc_, 0, LineSolid, CapButt, JoinMiter);
}

} // namespace platform
