// The inline single-line editor of the X11 back-end: a child window over the
// text field that draws its text, selection and blinking caret, and takes
// keys (through the input method when there is one), mouse and paste.
// May call: Xlib, X11Text, X11Clipboard, LineEdit.
#pragma once

#include "gui/PlatformWindow.h"
#include "platform/x11/LineEdit.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Text.h"

#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace platform {

class X11TextEditor {
public:
    enum class Outcome { Editing, Commit, Cancel };

    X11TextEditor(Display* display, Window parent, Visual* visual, Colormap colormap, int depth,
                  const gui::PlatformRect& area, const std::string& text,
                  const gui::PlatformTextEditStyle& style, X11Clipboard& clipboard,
                  XIM inputMethod);
    ~X11TextEditor();
    X11TextEditor(const X11TextEditor&) = delete;
    X11TextEditor& operator=(const X11TextEditor&) = delete;

    Window window() const { return window_; }
    const std::string& text() const { return edit_.text(); }
    const std::string& originalText() const { return original_; }
    // An event for our window (XFilterEvent has already run).
    Outcome handle(XEvent& event);
    // Idle: blinks the caret.
    void tick();
    // With the time of the event that asks for it, as window managers expect.
    void takeFocus(Time time = CurrentTime);

private:
    Outcome handleKey(XKeyEvent& key);
    void paste();
    void redraw();
    void activity();
    int offsetAt(int x) const;
    int textX(std::size_t offset) const;

    Display* display_;
    Window window_ = 0;
    Visual* visual_;
    int width_, height_;
    Pixmap buffer_ = 0;
    GC gc_ = nullptr;
    X11Text text_;
    X11Clipboard& clipboard_;
    XIC inputContext_ = nullptr;
    gui::PlatformTextEditStyle style_;
    LineEdit edit_;
    std::string original_;
    int scroll_ = 0;
    bool dragging_ = false;
    Time lastClick_ = 0;
    bool caretShown_ = true;
    std::chrono::steady_clock::time_point lastActivity_;
};

} // namespace platform
