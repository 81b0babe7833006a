/*
 * Turns events into edits of edit_ and shows the result. handle() and handleKey() change the text,
 * caret or selection, call activity() to restart the blink, and redraw() paints the whole field
 * and presents it; tick() redraws only when the caret's state flips. The editor never closes
 * itself: it returns Commit or Cancel and leaves it to the owner to read text() or originalText()
 * and destroy it. Pasted text comes in through the shared clipboard object, possibly long after
 * the key that asked for it.
 */
#include "platform/x11/X11TextEditor.h"

#include "gui/Utf8.h"
#include "platform/shared/NativeKeys.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

constexpr auto kBlinkHalfPeriod = std::chrono::milliseconds(530);
constexpr Time kDoubleClickTime = 400;

// Text of a key press without an input method: Latin-1 and Unicode keysyms.
std::string keysymText(KeySym keysym, const char* latin1, int length) {
    // A zero means the keysym stands for no character; then the bytes from XLookupString are used,
    // with a negative length taken as none.
    if (char32_t c = characterFromX11Keysym(static_cast<std::uint32_t>(keysym))) {
        std::string out;
        gui::appendUtf8(out, c);
        return out;
    }
    return gui::latin1ToUtf8(
        std::string_view(latin1, static_cast<std::size_t>(std::max(length, 0))));
}

} // namespace

// The size is at least 1 by 1 because X refuses windows without width or height. width_ and
// height_ are declared before surface_ and painter_, which are built from them.
X11TextEditor::X11TextEditor(Display* display, Window parent, Visual* visual, Colormap colormap,
                             int depth, const gui::PlatformRect& area, const std::string& text,
                             const gui::PlatformTextEditStyle& style, X11Clipboard& clipboard,
                             XIM inputMethod)
    : display_(display), width_(std::max(area.right - area.left, 1)),
      height_(std::max(area.bottom - area.top, 1)), surface_(width_, height_),
      painter_(width_, height_, style), clipboard_(clipboard),
      edit_(text, static_cast<std::size_t>(std::max(style.maxCharacters, 0))), original_(text) {
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.colormap = colormap;
    attributes.cursor = XCreateFontCursor(display_, 152); // XC_xterm
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | FocusChangeMask;
    // The context may still be null after this; handleKey() then reads keys without an input
    // method.
    if (inputMethod) {
        inputContext_ =
            XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, nullptr);
    }
    window_ = XCreateWindow(display_, parent, area.left, area.top, static_cast<unsigned>(width_),
                            static_cast<unsigned>(height_), 0, depth, InputOutput, visual,
                            CWBackPixmap | CWColormap | CWEventMask | CWCursor, &attributes);
    // The server keeps the cursor for as long as the window uses it, so our reference can go at
    // once.
    XFreeCursor(display_, attributes.cursor);
    if (inputContext_) {
        XSetICValues(inputContext_, XNClientWindow, window_, XNFocusWindow, window_, nullptr);
        long filterMask = 0;
        // XGetICValues returns null on success. The input method may need events beyond ours, and
        // they have to be selected on the window for its filter to see them.
        if (!XGetICValues(inputContext_, XNFilterEvents, &filterMask, nullptr) && filterMask)
            XSelectInput(display_, window_, attributes.event_mask | filterMask);
        XSetICFocus(inputContext_);
    }
    blitter_ = std::make_unique<X11Blitter>(display_, window_, visual, depth, width_, height_);
    // With everything selected, the first typed character replaces the old text.
    edit_.selectAll();
    activity();
    XMapRaised(display_, window_);
    // Fills the blitter's image, from which later Expose events are answered.
    redraw();
}

X11TextEditor::~X11TextEditor() {
    clipboard_.cancelPaste(); // its answer would reach a freed editor, or the next one
    if (inputContext_)
        XDestroyIC(inputContext_);
    // The blitter draws into the window and must be gone before it.
    blitter_.reset();
    if (window_) {
        // Checked: the host may have taken our window, and this child, down already.
        xcb_connection_t* connection = XGetXCBConnection(display_);
        XFlush(display_);
        // The check waits for the server and returns an error to free, or null, which free
        // accepts.
        free(xcb_request_check(connection, xcb_destroy_window_checked(
                                               connection, static_cast<xcb_window_t>(window_))));
    }
}

// Sets the keyboard focus to this window and ignores a failure. The server disregards a request
// whose time is older than the last focus change, so a late click cannot take the focus back.
void X11TextEditor::takeFocus(Time time) {
    // Checked, so a window that is not viewable yet cannot end up in the error handler.
    xcb_connection_t* connection = XGetXCBConnection(display_);
    XFlush(display_);
    free(xcb_request_check(connection,
                           xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT,
                                                       static_cast<xcb_window_t>(window_),
                                                       static_cast<xcb_timestamp_t>(time))));
}

// Counts as phase zero of the blink, so the caret stays visible while the user types or drags. It
// draws nothing; callers redraw afterwards.
void X11TextEditor::activity() {
    lastActivity_ = std::chrono::steady_clock::now();
    caretShown_ = true;
}

void X11TextEditor::tick() {
    // 600 ms after the last activity the phase is 1 and the caret is hidden; after 1100 ms it is 2
    // and the caret shows again.
    auto phase = (std::chrono::steady_clock::now() - lastActivity_) / kBlinkHalfPeriod;
    bool shown = phase % 2 == 0;
    if (shown != caretShown_) {
        caretShown_ = shown;
        redraw();
    }
}

X11TextEditor::Outcome X11TextEditor::handle(XEvent& event) {
    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        blitter_->repaint({e.x, e.y, e.x + e.width, e.y + e.height});
        break;
    }
    // Losing the focus for good accepts the text just as Return does.
    case FocusOut:
        // Grabs (a menu, a window manager's key binding) move the focus only for a while.
        if (event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyInferior &&
            event.xfocus.detail != NotifyPointer)
            return Outcome::Commit;
        break;
    case KeyPress:
        return handleKey(event.xkey);
    case ButtonPress:
        if (event.xbutton.button == Button1) {
            takeFocus(event.xbutton.time);
            // Server times are in milliseconds: presses at 1000 and 1300 are 300 apart and select
            // everything. Dragging is switched off then, or the slightest movement would replace
            // that selection.
            if (event.xbutton.time - lastClick_ < kDoubleClickTime) {
                edit_.selectAll();
                dragging_ = false;
            } else {
                edit_.setCaret(painter_.offsetAt(edit_, event.xbutton.x),
                               (event.xbutton.state & ShiftMask) != 0);
                dragging_ = true;
            }
            lastClick_ = event.xbutton.time;
            activity();
            redraw();
        }
        break;
    case MotionNotify:
        if (dragging_) {
            edit_.setCaret(painter_.offsetAt(edit_, event.xmotion.x), true);
            activity();
            redraw();
        }
        break;
    case ButtonRelease:
        if (event.xbutton.button == Button1)
            dragging_ = false;
        break;
    default:
        break;
    }
    return Outcome::Editing;
}

X11TextEditor::Outcome X11TextEditor::handleKey(XKeyEvent& key) {
    char buffer[64];
    KeySym keysym = NoSymbol;
    std::string typed;
    if (inputContext_) {
        Status status = 0;
        int length =
            Xutf8LookupString(inputContext_, &key, buffer, sizeof buffer - 1, &keysym, &status);
        // On overflow the returned length is the size needed, not what the buffer holds, so it
        // must not be used.
        if (status == XBufferOverflow)
            length = 0;
        if (status == XLookupChars || status == XLookupBoth)
            typed.assign(buffer, static_cast<std::size_t>(std::max(length, 0)));
        // The other statuses leave keysym without a meaning. Composed text that comes without a
        // keysym thus reaches the default case below and is inserted.
        if (status != XLookupKeySym && status != XLookupBoth)
            keysym = NoSymbol;
    } else {
        int length = XLookupString(&key, buffer, sizeof buffer - 1, &keysym, nullptr);
        typed = keysymText(keysym, buffer, length);
    }
    const bool shift = key.state & ShiftMask, control = key.state & ControlMask;
    activity();
    switch (keysym) {
    case XK_Return:
    case XK_KP_Enter:
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return Outcome::Commit;
    case XK_Escape:
        return Outcome::Cancel;
    case XK_BackSpace:
        edit_.backspace();
        break;
    case XK_Delete:
    case XK_KP_Delete:
        // Shift+Delete cuts, so the selection is copied before the deletion changes it.
        if (shift && edit_.hasSelection()) {
            clipboard_.copy(edit_.selectedText());
        }
        edit_.deleteForward();
        break;
    case XK_Left:
    case XK_KP_Left:
        edit_.moveLeft(shift);
        break;
    case XK_Right:
    case XK_KP_Right:
        edit_.moveRight(shift);
        break;
    case XK_Home:
    case XK_KP_Home:
    // A single line has nothing above or below, so Up and Down go to its ends.
    case XK_Up:
        edit_.moveHome(shift);
        break;
    case XK_End:
    case XK_KP_End:
    case XK_Down:
        edit_.moveEnd(shift);
        break;
    case XK_Insert:
        if (shift)
            paste();
        else if (control && edit_.hasSelection())
            clipboard_.copy(edit_.selectedText());
        break;
    default:
        if (control) {
            // The unshifted symbol makes Control+Shift+C act like Control+C. With Control held,
            // typed is never inserted, as it may hold a control character such as 0x01 for
            // Control+A.
            KeySym base = XLookupKeysym(&key, 0);
            if (base == XK_a)
                edit_.selectAll();
            else if ((base == XK_c || base == XK_x) && edit_.hasSelection()) {
                clipboard_.copy(edit_.selectedText());
                // Inserting nothing over the selection removes it, which completes the cut.
                if (base == XK_x)
                    edit_.insert({});
            } else if (base == XK_v)
                paste();
        } else if (!typed.empty()) {
            edit_.insert(typed);
        }
        break;
    }
    // Needed even when the key changed no text, because activity() may have turned a hidden caret
    // back on.
    redraw();
    return Outcome::Editing;
}

void X11TextEditor::paste() {
    // Runs at once if the clipboard is ours, otherwise from a later X11Clipboard::handle(). It
    // captures this, which holds only because the destructor cancels a waiting paste.
    clipboard_.requestPaste([this](const std::string& text) {
        edit_.insert(text);
        activity();
        redraw();
    });
}

// Paints with caretShown_ as it stands, so activity() or tick() must have set it before.
void X11TextEditor::redraw() {
    painter_.paint(surface_, edit_, caretShown_);
    blitter_->present(surface_.view(), {0, 0, width_, height_});
}

} // namespace platform
