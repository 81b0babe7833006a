// The inline single-line editor of the X11 back-end: a child window over the
// text field that shows its text, selection and blinking caret (drawn by
// LineEditPainter), and takes keys (through the input method when there is
// one), mouse and paste.
// May call: Xlib, X11Blitter, X11Clipboard, LineEdit, LineEditPainter.
#pragma once

#include "gui/CSurface.h"
#include "gui/PlatformWindow.h"
#include "platform/x11/LineEdit.h"
#include "platform/x11/LineEditPainter.h"
#include "platform/x11/X11Blitter.h"
#include "platform/x11/X11Clipboard.h"

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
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

    Display* display_;
    Window window_ = 0;
    int width_, height_;
    std::unique_ptr<X11Blitter> blitter_;
    gui::CSurface surface_;
    LineEditPainter painter_;
    X11Clipboard& clipboard_;
    XIC inputContext_ = nullptr;
    LineEdit edit_;
    std::string original_;
    bool dragging_ = false;
    Time lastClick_ = 0;
    bool caretShown_ = true;
    std::chrono::steady_clock::time_point lastActivity_;
};

} // namespace platform
