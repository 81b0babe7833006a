// The CLIPBOARD selection for the inline editor: serves our copied text to
// other clients and asks the owner for text to paste (UTF8_STRING, falling
// back to Latin-1 STRING). Answers arrive as events, handled at idle.
// May call: Xlib.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

namespace platform {

class X11Clipboard {
public:
    // `owner` is a window of ours that lives as long as this object.
    X11Clipboard(Display* display, Window owner);

    void copy(std::string utf8);
    // Asks for the clipboard's text; `onText` runs when it arrives (maybe at once).
    void requestPaste(std::function<void(const std::string&)> onText);
    // Forgets a paste still on its way: its text then arrives to no one.
    void cancelPaste() { pending_ = nullptr; }
    // Handles selection events; true when the event was one of ours.
    bool handle(const XEvent& event);

private:
    void answerRequest(const XSelectionRequestEvent& request);
    void receive(const XSelectionEvent& notify);

    Display* display_;
    Window owner_;
    Atom clipboard_, utf8_, targets_, property_;
    std::string copied_;
    std::function<void(const std::string&)> pending_;
};

} // namespace platform
