#include "platform/x11/X11Window.h"

#include "platform/shared/NativeKeys.h"
#include "platform/x11/X11ConnectionFaults.h"
#include "platform/x11/X11PopupMenu.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <utility>

namespace platform {
namespace {

// No key events: they pass on to the host's window, which then keeps its
// shortcuts (the space bar for its transport) while the pointer is over ours.
constexpr long kEventMask =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
constexpr Time kDoubleClickTime = 400;
constexpr int kDoubleClickDistance = 4;

ModifierState modifierState(unsigned state) {
    return {(state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0};
}

int buttonBit(unsigned button) {
    switch (button) {
    case Button1:
        return gui::kLButton;
    case Button2:
        return gui::kMButton;
    case Button3:
        return gui::kRButton;
    default:
        return 0;
    }
}

bool isInput(int type) {
    return type == ButtonPress || type == ButtonRelease || type == MotionNotify ||
           type == KeyPress || type == KeyRelease;
}

} // namespace

std::unique_ptr<X11Window> X11Window::create(Window parent, int width, int height,
                                             gui::PlatformEventSink& sink) {
    if (parent == 0 || width <= 0 || height <= 0)
        return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    // The host can destroy its window (and so ours) before we have read the
    // DestroyNotify, and every request naming the window until then fails.
    keepFaultsToThisConnection(display, nullptr);
    // Checked creation: a stale parent id answers an error here instead of
    // reaching the host's (or Xlib's fatal) error handler.
    xcb_connection_t* connection = XGetXCBConnection(display);
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, static_cast<std::uint32_t>(kEventMask)};
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_create_window_checked(
                        connection, XCB_COPY_FROM_PARENT, window, static_cast<xcb_window_t>(parent),
                        0, 0, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                        0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                        XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values));
    XWindowAttributes attributes{};
    if (error || XGetWindowAttributes(display, window, &attributes) == 0) {
        std::free(error); // a connection that broke meanwhile answers no error
        XCloseDisplay(display);
        return nullptr;
    }
    std::unique_ptr<X11Window> result(new X11Window(display, parent, window, attributes.visual,
                                                    attributes.colormap, attributes.depth, width,
                                                    height, sink));
    XMapWindow(display, window);
    XFlush(display);
    return result;
}

X11Window::X11Window(Display* display, Window parent, Window window, Visual* visual,
                     Colormap colormap, int depth, int width, int height,
                     gui::PlatformEventSink& sink)
    : display_(display), parent_(parent), window_(window), visual_(visual), colormap_(colormap),
      depth_(depth), sink_(sink),
      blitter_(std::make_unique<X11Blitter>(display, window, visual, depth, width, height)),
      clipboard_(display, window) {
    keepFaultsToThisConnection(display_, &broken_);
}

X11Window::~X11Window() {
    // Closing drops an open edit without telling anyone: the kit is going away.
    if (editor_)
        returnFocus();
    editor_.reset();
    blitter_.reset();
    if (inputMethod_)
        XCloseIM(inputMethod_);
    if (!destroyed_ && !broken_) {
        // Checked: the window may be gone with its parent without our having seen it.
        xcb_connection_t* connection = XGetXCBConnection(display_);
        XFlush(display_);
        std::free(xcb_request_check(
            connection,
            xcb_destroy_window_checked(connection, static_cast<xcb_window_t>(window_))));
    }
    XCloseDisplay(display_);
}

void X11Window::present(const gui::PixelSurface& surface, const gui::PlatformRect& area) {
    if (!destroyed_ && !broken_)
        blitter_->present(surface, area);
}

void X11Window::pumpEvents() {
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (XFilterEvent(&event, None))
            continue;
        dispatch(event);
    }
    // After the events: a window the host destroyed has been noticed by now.
    if (editor_ && !destroyed_ && !broken_)
        editor_->tick();
}

void X11Window::dispatch(XEvent& event) {
    if (clipboard_.handle(event))
        return;
    if (editor_ && event.xany.window == editor_->window()) {
        X11TextEditor::Outcome outcome = editor_->handle(event);
        if (outcome != X11TextEditor::Outcome::Editing)
            finishTextEdit(outcome == X11TextEditor::Outcome::Commit);
        return;
    }
    if (event.xany.window == window_)
        handleOwnEvent(event);
}

void X11Window::handleOwnEvent(XEvent& event) {
    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        sink_.onExpose({e.x, e.y, e.x + e.width, e.y + e.height});
        break;
    }
    case DestroyNotify:
        if (event.xdestroywindow.window == window_) {
            // From here on no request may name our window: each would be a fatal error.
            destroyed_ = true;
            if (editor_)
                finishTextEdit(true);
        }
        break;
    case ButtonPress:
    case ButtonRelease:
        handleButton(event.xbutton, event.type == ButtonPress);
        break;
    case MotionNotify: {
        // Only the latest position matters to a drag.
        while (XCheckTypedWindowEvent(display_, window_, MotionNotify, &event)) {
        }
        const XMotionEvent& m = event.xmotion;
        sink_.onMouseMoved(m.x, m.y, heldButtons_ | mouseModifierBits(modifierState(m.state)));
        break;
    }
    default:
        break;
    }
}

void X11Window::handleButton(const XButtonEvent& button, bool pressed) {
    const int modifiers = mouseModifierBits(modifierState(button.state));
    if (button.button == Button4 || button.button == Button5) {
        if (pressed)
            sink_.onMouseWheel(button.x, button.y, button.button == Button4 ? 1.0f : -1.0f,
                               heldButtons_ | modifiers);
        return;
    }
    const int bit = buttonBit(button.button);
    if (bit == 0)
        return;
    if (!pressed) {
        heldButtons_ &= ~bit;
        sink_.onMouseUp(button.x, button.y, bit | modifiers);
        return;
    }
    if (editor_)
        finishTextEdit(true); // a click beside the field commits like Enter
    int flags = 0;
    if (button.button == lastPressButton_ && button.time - lastPress_ < kDoubleClickTime &&
        std::abs(button.x - lastPressX_) <= kDoubleClickDistance &&
        std::abs(button.y - lastPressY_) <= kDoubleClickDistance) {
        flags = gui::kDoubleClick;
        lastPress_ = 0; // a third click starts over
    } else {
        lastPress_ = button.time;
    }
    lastPressButton_ = button.button;
    lastPressX_ = button.x;
    lastPressY_ = button.y;
    heldButtons_ |= bit;
    sink_.onMouseDown(button.x, button.y, bit | modifiers | flags);
}

void X11Window::setMouseCapture(bool captured) {
    if (destroyed_)
        return;
    if (captured && !captured_) {
        captured_ =
            XGrabPointer(display_, window_, False,
                         ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    } else if (!captured && captured_) {
        XUngrabPointer(display_, CurrentTime);
        captured_ = false;
    }
    XFlush(display_);
}

int X11Window::currentModifiers() const {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display_, destroyed_ ? DefaultRootWindow(display_) : window_, &root, &child,
                       &rootX, &rootY, &x, &y, &mask))
        return 0;
    return mouseModifierBits(modifierState(mask));
}

void X11Window::popupMenu(const std::vector<gui::PlatformMenuItem>& items, int x, int y,
                          std::function<void(int)> done) {
    int chosen = -1;
    if (!destroyed_) {
        Window child = 0;
        int rootX = x, rootY = y;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                              &child);
        // The menu's grab takes over the pointer: the opening press sends us no release.
        heldButtons_ = 0;
        captured_ = false;
        chosen = runMenu(items, rootX, rootY);
    }
    if (done)
        done(chosen);
}

int X11Window::runMenu(const std::vector<gui::PlatformMenuItem>& items, int rootX, int rootY) {
    // Modal, as the kit expects of a menu: the grabs go the moment the menu
    // closes, not at the host's next idle, and before the choice is acted on.
    X11PopupMenu menu(display_, items, rootX, rootY);
    if (!menu.opened())
        return -1;
    for (;;) {
        XEvent event;
        if (!waitForEvent(event))
            return -1;
        if (XFilterEvent(&event, None))
            continue;
        if (event.xany.window == menu.window()) {
            if (std::optional<int> chosen = menu.handle(event))
                return *chosen;
        } else if (!isInput(event.type)) {
            dispatch(event); // repaints, the clipboard, the host taking its window down
        }
    }
}

bool X11Window::waitForEvent(XEvent& event) {
    while (XPending(display_) == 0) {
        if (broken_)
            return false;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, -1);
    }
    XNextEvent(display_, &event);
    return true;
}

void X11Window::beginTextEdit(const gui::PlatformRect& area, const std::string& text,
                              const gui::PlatformTextEditStyle& style,
                              std::function<void(const std::string&)> done) {
    if (editor_)
        finishTextEdit(true);
    if (destroyed_) {
        if (done)
            done(text);
        return;
    }
    if (!inputMethod_)
        inputMethod_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    XGetInputFocus(display_, &focusBeforeEdit_, &revertBeforeEdit_);
    editor_ = std::make_unique<X11TextEditor>(display_, window_, visual_, colormap_, depth_, area,
                                              text, style, clipboard_, inputMethod_);
    editDone_ = std::move(done);
    editor_->takeFocus();
}

void X11Window::endTextEdit() {
    if (editor_)
        finishTextEdit(true);
}

void X11Window::finishTextEdit(bool commit) {
    std::string text = commit ? editor_->text() : editor_->originalText();
    returnFocus();
    auto done = std::move(editDone_);
    editDone_ = nullptr;
    editor_.reset(); // before `done`, which may begin the next edit
    if (done)
        done(text);
}

void X11Window::returnFocus() {
    if (destroyed_)
        return;
    // Only while the keyboard is still ours: a focus the user moved elsewhere stays there.
    Window focus = None;
    int revertTo = RevertToParent;
    XGetInputFocus(display_, &focus, &revertTo);
    if (focus != editor_->window() && focus != window_)
        return;
    if (!setFocus(focusBeforeEdit_, revertBeforeEdit_))
        setFocus(parent_, RevertToParent); // where it was has gone meanwhile
}

bool X11Window::setFocus(Window target, int revertTo) {
    // Checked: the window may be gone, or not viewable.
    xcb_connection_t* connection = XGetXCBConnection(display_);
    XFlush(display_);
    xcb_generic_error_t* error = xcb_request_check(
        connection,
        xcb_set_input_focus_checked(connection, static_cast<std::uint8_t>(revertTo),
                                    static_cast<xcb_window_t>(target), XCB_CURRENT_TIME));
    std::free(error);
    return error == nullptr;
}

void* X11Window::nativeHandle() const {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_));
}

} // namespace platform

namespace gui {

std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, int width, int height,
                                                     PlatformEventSink& sink) {
    return platform::X11Window::create(
        static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent)), width, height, sink);
}

} // namespace gui
