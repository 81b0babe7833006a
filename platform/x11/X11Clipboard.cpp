/*
 * Runs both ends of the selection exchange on one window. copy() stores the text and claims
 * ownership; the bytes leave only when a SelectionRequest reaches handle(), which has
 * answerRequest() write them to a property of the asking window. A paste goes the other way:
 * requestPaste() keeps the callback in pending_, and the SelectionNotify that follows lets
 * receive() read our property and run it. Events must keep reaching handle() for either direction
 * to finish.
 */
#include "platform/x11/X11Clipboard.h"

#include "gui/Utf8.h"

#include <X11/Xatom.h>

#include <utility>

namespace platform {

X11Clipboard::X11Clipboard(Display* display, Window owner)
    : display_(display), owner_(owner), clipboard_(XInternAtom(display, "CLIPBOARD", False)),
      utf8_(XInternAtom(display, "UTF8_STRING", False)),
      targets_(XInternAtom(display, "TARGETS", False)),
      property_(XInternAtom(display, "QUILLORA_PASTE", False)) {}

void X11Clipboard::copy(std::string utf8) {
    copied_ = std::move(utf8);
    XSetSelectionOwner(display_, clipboard_, owner_, CurrentTime);
}

void X11Clipboard::requestPaste(std::function<void(const std::string&)> onText) {
    // Our own text is handed over directly, so onText can run before this call returns. Otherwise
    // a single paste can be outstanding: a second request replaces the callback of the first.
    if (XGetSelectionOwner(display_, clipboard_) == owner_) {
        onText(copied_);
        return;
    }
    pending_ = std::move(onText);
    XConvertSelection(display_, clipboard_, utf8_, property_, owner_, CurrentTime);
    XFlush(display_);
}

bool X11Clipboard::handle(const XEvent& event) {
    switch (event.type) {
    case SelectionRequest:
        answerRequest(event.xselectionrequest);
        return true;
    case SelectionNotify:
        if (event.xselection.requestor != owner_)
            return false;
        receive(event.xselection);
        return true;
    case SelectionClear:
        if (event.xselectionclear.window == owner_)
            copied_.clear();
        return event.xselectionclear.window == owner_;
    default:
        return false;
    }
}

void X11Clipboard::answerRequest(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display_;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Old clients leave the property None and mean the target's name.
    Atom property = request.property != None ? request.property : request.target;
    // None tells the requestor that the conversion was refused. It stays so for another selection
    // or an unknown target, and the reply is sent either way because the requestor waits for it.
    reply.property = None;
    if (request.selection == clipboard_) {
        if (request.target == targets_) {
            // Xlib takes format 32 data as an array of longs, which Atom matches even where a long
            // has 64 bits.
            Atom offered[] = {targets_, utf8_, XA_STRING};
            XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(offered), 3);
            reply.property = property;
        } else if (request.target == utf8_ || request.target == XA_STRING) {
            std::string data = copied_;
            if (request.target == XA_STRING) { // Latin-1: others become '?'
                data.clear();
                for (std::size_t pos = 0; pos < copied_.size();
                     pos = gui::nextCharacter(copied_, pos)) {
                    // U+00E9 becomes the single byte 0xE9, while U+20AC lies above 0xFF and
                    // becomes '?'.
                    char32_t c = gui::decodeCharacter(copied_, pos);
                    data += c < 0x100 ? static_cast<char>(c) : '?';
                }
            }
            XChangeProperty(display_, request.requestor, property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                            static_cast<int>(data.size()));
            reply.property = property;
        }
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
}

void X11Clipboard::receive(const XSelectionEvent& notify) {
    // A refused UTF-8 request is tried again as STRING. If that is refused too, its target is no
    // longer utf8_, so the paste is dropped and the exchange ends.
    if (notify.property == None) {
        if (notify.target == utf8_ && pending_) { // the owner knows only Latin-1
            XConvertSelection(display_, clipboard_, XA_STRING, property_, owner_, CurrentTime);
            XFlush(display_);
        } else {
            pending_ = nullptr;
        }
        return;
    }
    // The length passed below counts 32-bit units: 16384 of them are 65536 bytes.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Our editor takes 255 characters; 64 kB is plenty and bounds the transfer.
    if (XGetWindowProperty(display_, owner_, notify.property, 0, 16384, True, AnyPropertyType,
                           &type, &format, &count, &remaining, &data) != Success) {
        pending_ = nullptr;
        return;
    }
    std::string text;
    if (data && format == 8) {
        std::string raw(reinterpret_cast<char*>(data), count);
        text = type == XA_STRING ? gui::latin1ToUtf8(raw) : raw;
    }
    if (data)
        XFree(data);
    // The callback leaves pending_ before it runs, so a paste that it starts itself is not wiped
    // afterwards.
    auto onText = std::move(pending_);
    pending_ = nullptr;
    if (onText && format == 8 && (type == utf8_ || type == XA_STRING))
        onText(text);
}

} // namespace platform
