#include "platform/x11/X11Window.h"

#include "platform/shared/NativeKeys.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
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

// The printable character of a key press, or 0.
char32_t keyCharacter(XKeyEvent& key, KeySym& keysym) {
    char buffer[16];
    int length = XLookupString(&key, buffer, sizeof buffer - 1, &keysym, nullptr);
    char32_t c = characterFromX11Keysym(static_cast<std::uint32_t>(keysym));
    if (c == 0 && length == 1)
        c = static_cast<unsigned char>(buffer[0]);
    return c < 0x20 || c == 0x7f ? 0 : c;
}

Bool dropError(Display*, XErrorEvent*, xError*) {
    return False;
}

// Errors on our own connection never reach the process-wide handler, which may
// be Xlib's default that ends the host: the host can destroy its window (and so
// ours) before we have read the DestroyNotify, and every request naming the
// window until then fails. Requests whose failure we act on are checked instead.
void keepErrorsToThisConnection(Display* display) {
    for (int code = 1; code < 256; ++code)
        XESetWireToError(display, code, dropError);
}

} // namespace

std::unique_ptr<X11Window> X11Window::create(Window parent, int width, int height,
                                             gui::PlatformEventSink& sink) {
    if (parent == 0 || width <= 0 || height <= 0)
        return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    keepErrorsToThisConnection(display);
    // Render must know the connection before Xft does: close hooks run newest
    // first, and Xft's (which frees glyphs through Render) must run before
    // Render's, or Render keeps stale data for a reused Display address.
    int renderEvents = 0, renderErrors = 0;
    XRenderQueryExtension(display, &renderEvents, &renderErrors);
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
    if (error) {
        std::free(error);
        XCloseDisplay(display);
        return nullptr;
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    std::unique_ptr<X11Window> result(new X11Window(display, window, attributes.visual,
                                                    attributes.colormap, attributes.depth, width,
                                                    height, sink));
    XMapWindow(display, window);
    XFlush(display);
    return result;
}

X11Window::X11Window(Display* display, Window window, Visual* visual, Colormap colormap, int depth,
                     int width, int height, gui::PlatformEventSink& sink)
    : display_(display), window_(window), visual_(visual), colormap_(colormap), depth_(depth),
      sink_(sink),
      blitter_(std::make_unique<X11Blitter>(display, window, visual, depth, width, height)),
      clipboard_(display, window) {}

X11Window::~X11Window() {
    // Closing drops an open menu or edit without telling anyone: the kit is going away.
    menu_.reset();
    editor_.reset();
    blitter_.reset();
    if (inputMethod_)
        XCloseIM(inputMethod_);
    if (!destroyed_) {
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
    if (!destroyed_)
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
    if (editor_ && !destroyed_)
        editor_->tick();
}

void X11Window::dispatch(XEvent& event) {
    if (clipboard_.handle(event))
        return;
    if (menu_) {
        if (event.xany.window == menu_->window()) {
            if (std::optional<int> chosen = menu_->handle(event))
                closeMenu(*chosen);
            return;
        }
        // Input belongs to the menu while it is open; our windows only repaint.
        if (event.type != Expose)
            return;
    }
    if (editor_ && event.xany.window == editor_->window()) {
        X11TextEditor::Outcome outcome = editor_->handle(event);
        if (outcome != X11TextEditor::Outcome::Editing) {
            bool focusStays = event.type == KeyPress;
            finishTextEdit(outcome == X11TextEditor::Outcome::Commit);
            if (focusStays)
                takeFocus();
        }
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
    case KeyPress:
    case KeyRelease:
        handleKey(event.xkey, event.type == KeyPress);
        break;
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
    takeFocus(button.time);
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

void X11Window::handleKey(XKeyEvent& key, bool pressed) {
    KeySym keysym = NoSymbol;
    char32_t character = keyCharacter(key, keysym);
    int vkey = vkeyFromX11Keysym(static_cast<std::uint32_t>(keysym));
    if (vkey == 0 && character == 0)
        return;
    gui::PlatformKey platformKey = makePlatformKey(vkey, character, modifierState(key.state));
    if (pressed)
        sink_.onKeyDown(platformKey);
    else
        sink_.onKeyUp(platformKey);
}

void X11Window::takeFocus(Time time) {
    if (destroyed_)
        return;
    xcb_connection_t* connection = XGetXCBConnection(display_);
    XFlush(display_);
    std::free(xcb_request_check(connection,
                                xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT,
                                                            static_cast<xcb_window_t>(window_),
                                                            static_cast<xcb_timestamp_t>(time))));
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
    if (menu_)
        closeMenu(-1);
    if (destroyed_) {
        if (done)
            done(-1);
        return;
    }
    Window child = 0;
    int rootX = x, rootY = y;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                          &child);
    // The menu's grab takes over the pointer: the opening press sends us no release.
    heldButtons_ = 0;
    captured_ = false;
    menu_ = std::make_unique<X11PopupMenu>(display_, items, rootX, rootY);
    menuDone_ = std::move(done);
    if (!menu_->opened())
        closeMenu(-1);
}

void X11Window::closeMenu(int chosen) {
    auto done = std::move(menuDone_);
    menuDone_ = nullptr;
    menu_.reset(); // before `done`, which may open the next menu
    if (done)
        done(chosen);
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
    auto done = std::move(editDone_);
    editDone_ = nullptr;
    editor_.reset(); // before `done`, which may begin the next edit
    if (done)
        done(text);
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
