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

constexpr std::uint32_t kSelectionBack = 0xffd77833; // (51, 120, 215)
constexpr std::uint32_t kSelectionText = 0xffffffff;
constexpr auto kBlinkHalfPeriod = std::chrono::milliseconds(530);
constexpr Time kDoubleClickTime = 400;

// Text of a key press without an input method: Latin-1 and Unicode keysyms.
std::string keysymText(KeySym keysym, const char* latin1, int length) {
    if (char32_t c = characterFromX11Keysym(static_cast<std::uint32_t>(keysym))) {
        std::string out;
        gui::appendUtf8(out, c);
        return out;
    }
    return gui::latin1ToUtf8(
        std::string_view(latin1, static_cast<std::size_t>(std::max(length, 0))));
}

} // namespace

X11TextEditor::X11TextEditor(Display* display, Window parent, Visual* visual, Colormap colormap,
                             int depth, const gui::PlatformRect& area, const std::string& text,
                             const gui::PlatformTextEditStyle& style, X11Clipboard& clipboard,
                             XIM inputMethod)
    : display_(display), visual_(visual), width_(std::max(area.right - area.left, 1)),
      height_(std::max(area.bottom - area.top, 1)),
      text_(display, DefaultScreen(display), visual, colormap, style.fontHeight),
      clipboard_(clipboard), style_(style),
      edit_(text, static_cast<std::size_t>(std::max(style.maxCharacters, 0))), original_(text) {
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.colormap = colormap;
    attributes.cursor = XCreateFontCursor(display_, 152); // XC_xterm
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | FocusChangeMask;
    if (inputMethod) {
        inputContext_ =
            XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, nullptr);
    }
    window_ = XCreateWindow(display_, parent, area.left, area.top, static_cast<unsigned>(width_),
                            static_cast<unsigned>(height_), 0, depth, InputOutput, visual,
                            CWBackPixmap | CWColormap | CWEventMask | CWCursor, &attributes);
    XFreeCursor(display_, attributes.cursor);
    if (inputContext_) {
        XSetICValues(inputContext_, XNClientWindow, window_, XNFocusWindow, window_, nullptr);
        long filterMask = 0;
        if (!XGetICValues(inputContext_, XNFilterEvents, &filterMask, nullptr) && filterMask)
            XSelectInput(display_, window_, attributes.event_mask | filterMask);
        XSetICFocus(inputContext_);
    }
    buffer_ = XCreatePixmap(display_, window_, static_cast<unsigned>(width_),
                            static_cast<unsigned>(height_), static_cast<unsigned>(depth));
    gc_ = XCreateGC(display_, buffer_, 0, nullptr);
    edit_.selectAll();
    activity();
    XMapRaised(display_, window_);
    redraw();
}

X11TextEditor::~X11TextEditor() {
    clipboard_.cancelPaste(); // its answer would reach a freed editor, or the next one
    if (inputContext_)
        XDestroyIC(inputContext_);
    XFreeGC(display_, gc_);
    XFreePixmap(display_, buffer_);
    if (window_) {
        // Checked: the host may have taken our window, and this child, down already.
        xcb_connection_t* connection = XGetXCBConnection(display_);
        XFlush(display_);
        free(xcb_request_check(connection, xcb_destroy_window_checked(
                                               connection, static_cast<xcb_window_t>(window_))));
    }
}

void X11TextEditor::takeFocus(Time time) {
    // Checked, so a window that is not viewable yet cannot end up in the error handler.
    xcb_connection_t* connection = XGetXCBConnection(display_);
    XFlush(display_);
    free(xcb_request_check(connection,
                           xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT,
                                                       static_cast<xcb_window_t>(window_),
                                                       static_cast<xcb_timestamp_t>(time))));
}

void X11TextEditor::activity() {
    lastActivity_ = std::chrono::steady_clock::now();
    caretShown_ = true;
}

void X11TextEditor::tick() {
    auto phase = (std::chrono::steady_clock::now() - lastActivity_) / kBlinkHalfPeriod;
    bool shown = phase % 2 == 0;
    if (shown != caretShown_) {
        caretShown_ = shown;
        redraw();
    }
}

X11TextEditor::Outcome X11TextEditor::handle(XEvent& event) {
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0)
            redraw();
        break;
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
            if (event.xbutton.time - lastClick_ < kDoubleClickTime) {
                edit_.selectAll();
                dragging_ = false;
            } else {
                edit_.setCaret(static_cast<std::size_t>(offsetAt(event.xbutton.x)),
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
            edit_.setCaret(static_cast<std::size_t>(offsetAt(event.xmotion.x)), true);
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
        if (status == XBufferOverflow)
            length = 0;
        if (status == XLookupChars || status == XLookupBoth)
            typed.assign(buffer, static_cast<std::size_t>(std::max(length, 0)));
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
            KeySym base = XLookupKeysym(&key, 0);
            if (base == XK_a)
                edit_.selectAll();
            else if ((base == XK_c || base == XK_x) && edit_.hasSelection()) {
                clipboard_.copy(edit_.selectedText());
                if (base == XK_x)
                    edit_.insert({});
            } else if (base == XK_v)
                paste();
        } else if (!typed.empty()) {
            edit_.insert(typed);
        }
        break;
    }
    redraw();
    return Outcome::Editing;
}

void X11TextEditor::paste() {
    clipboard_.requestPaste([this](const std::string& text) {
        edit_.insert(text);
        activity();
        redraw();
    });
}

int X11TextEditor::textX(std::size_t offset) const {
    int origin = 1 - scroll_;
    if (style_.centred) {
        int room = width_ - text_.width(edit_.text());
        if (room > 2)
            origin = room / 2;
    }
    return origin + text_.width(std::string_view(edit_.text()).substr(0, offset));
}

int X11TextEditor::offsetAt(int x) const {
    const std::string& s = edit_.text();
    std::size_t best = 0;
    int bestDistance = std::abs(textX(0) - x);
    for (std::size_t pos = gui::nextCharacter(s, 0); pos <= s.size();
         pos = gui::nextCharacter(s, pos)) {
        int distance = std::abs(textX(pos) - x);
        if (distance < bestDistance) {
            best = pos;
            bestDistance = distance;
        }
        if (pos == s.size())
            break;
    }
    return static_cast<int>(best);
}

void X11TextEditor::redraw() {
    // Keep the caret inside the box, scrolling by whole pixels.
    int caretX = textX(edit_.caret());
    if (caretX > width_ - 2)
        scroll_ += caretX - (width_ - 2);
    else if (caretX < 1)
        scroll_ = std::max(0, scroll_ - (1 - caretX));
    caretX = textX(edit_.caret());

    XSetForeground(display_, gc_, nativePixel(visual_, packColour(style_.backColour)));
    XFillRectangle(display_, buffer_, gc_, 0, 0, static_cast<unsigned>(width_),
                   static_cast<unsigned>(height_));
    const int baseline = (height_ + text_.ascent() - text_.descent()) / 2;
    const std::string& s = edit_.text();
    std::size_t a = edit_.selectionStart(), b = edit_.selectionEnd();
    std::string_view view(s);
    text_.draw(buffer_, packColour(style_.fontColour), textX(0), baseline, view.substr(0, a));
    if (b > a) {
        int x0 = textX(a), x1 = textX(b);
        XSetForeground(display_, gc_, nativePixel(visual_, kSelectionBack));
        XFillRectangle(display_, buffer_, gc_, x0, 0, static_cast<unsigned>(std::max(x1 - x0, 1)),
                       static_cast<unsigned>(height_));
        text_.draw(buffer_, kSelectionText, x0, baseline, view.substr(a, b - a));
    }
    text_.draw(buffer_, packColour(style_.fontColour), textX(b), baseline, view.substr(b));
    if (caretShown_ && !edit_.hasSelection()) {
        XSetForeground(display_, gc_, nativePixel(visual_, packColour(style_.fontColour)));
        int top = std::max(0, baseline - text_.ascent());
        int bottom = std::min(height_, baseline + text_.descent());
        XFillRectangle(display_, buffer_, gc_, caretX, top, 1,
                       static_cast<unsigned>(std::max(bottom - top, 1)));
    }
    XCopyArea(display_, buffer_, window_, gc_, 0, 0, static_cast<unsigned>(width_),
              static_cast<unsigned>(height_), 0, 0);
    XFlush(display_);
}

} // namespace platform
