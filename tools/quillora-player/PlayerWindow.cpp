#include "PlayerWindow.h"

#include "TopLevelWindow.h"
#include "gui/Utf8.h"
#include "platform/x11/X11ConnectionFaults.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace quillora::player {

// Without an editor the window still takes the computer keyboard.
constexpr int kPlainWidth = 420;
constexpr int kPlainHeight = 120;

struct PlayerWindow::X11 {
    Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    bool broken = false; // the connection failed
};

namespace {

// Xlib's own words for a lost connection, one line per connection (the
// editor has one too), give way to the player's one line. The player is the
// program, so the process-wide handler is its to set.
int quietIOError(Display*) {
    return 0;
}

ControlKey controlKey(KeySym key) {
    switch (key) {
    case XK_Left:
        return ControlKey::octaveDown;
    case XK_Right:
        return ControlKey::octaveUp;
    case XK_Down:
        return ControlKey::velocityDown;
    case XK_Up:
        return ControlKey::velocityUp;
    case XK_space:
        return ControlKey::pedal;
    default:
        return ControlKey::none;
    }
}

} // namespace

PlayerWindow::PlayerWindow(host::HostedEffect& effect, MessageQueue& keyboardOut)
    : effect_(effect), keyboardOut_(keyboardOut), x_(new X11) {
    XSetIOErrorHandler(quietIOError);
    x_->display = XOpenDisplay(nullptr);
    if (x_->display == nullptr) {
        delete x_;
        throw std::runtime_error(
            "cannot open the X display; use --no-gui to play without a window");
    }
    Display* d = x_->display;
    // Requests naming a window another program destroyed fail until we have
    // read the DestroyNotify; a server that goes away must not end the
    // player before it has saved.
    platform::keepFaultsToThisConnection(d, &x_->broken);
    int width = kPlainWidth, height = kPlainHeight;
    if (!effect_.editorSize(width, height)) {
        width = kPlainWidth;
        height = kPlainHeight;
    }
    const int screen = DefaultScreen(d);
    x_->window =
        XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(d, screen), 0x303030);
    XSelectInput(d, x_->window,
                 KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
    // A fixed size: the editor's panel does not stretch.
    x_->deleteWindow = describeTopLevel(d, x_->window, width, height, "Quillora");
    // Held keys repeat as presses only, which the keyboard ignores.
    XkbSetDetectableAutoRepeat(d, True, nullptr);
    updateTitle();
    XMapWindow(d, x_->window);
    // The editor opens its own connection: the window must exist there.
    XSync(d, False);
    effect_.openEditor(reinterpret_cast<void*>(static_cast<std::uintptr_t>(x_->window)));
}

PlayerWindow::~PlayerWindow() {
    effect_.closeEditor();
    send(keyboard_.releaseAll());
    if (!destroyed_)
        XDestroyWindow(x_->display, x_->window);
    XCloseDisplay(x_->display);
    delete x_;
}

void PlayerWindow::run(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    handlePendingEvents();
    for (auto now = std::chrono::steady_clock::now(); now < end && !ended();
         now = std::chrono::steady_clock::now()) {
        pollfd connection{ConnectionNumber(x_->display), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        poll(&connection, 1, static_cast<int>(left.count()) + 1);
        handlePendingEvents();
    }
    effect_.idleEditor();
    updateTitle();
}

PlayerWindow::Ending PlayerWindow::ending() const {
    if (x_->broken)
        return Ending::connectionLost;
    if (destroyed_)
        return Ending::destroyed;
    return closed_ ? Ending::closedByUser : Ending::none;
}

std::string PlayerWindow::displayName() const {
    return DisplayString(x_->display);
}

void PlayerWindow::handlePendingEvents() {
    Display* d = x_->display;
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type) {
        case KeyPress:
        case KeyRelease: {
            const bool down = e.type == KeyPress;
            const KeySym key = XLookupKeysym(&e.xkey, 0);
            if (ControlKey control = controlKey(key); control != ControlKey::none)
                send(down ? keyboard_.press(control) : keyboard_.release(control));
            else if (key > 0x20 && key < 0x7F)
                send(down ? keyboard_.press(static_cast<char>(std::tolower(static_cast<int>(key))))
                          : keyboard_.release(
                                static_cast<char>(std::tolower(static_cast<int>(key)))));
            if (down && (key == XK_Left || key == XK_Right || key == XK_Up || key == XK_Down)) {
                std::printf("keyboard: lowest C is note %d, velocity %d\n", keyboard_.lowestNote(),
                            keyboard_.velocity());
                std::fflush(stdout);
            }
            break;
        }
        case FocusOut:
            send(keyboard_.releaseAll());
            break;
        case ClientMessage:
            if (static_cast<Atom>(e.xclient.data.l[0]) == x_->deleteWindow)
                closed_ = true;
            break;
        case DestroyNotify:
            // Not ours: the window goes only in the destructor.
            destroyed_ = destroyed_ || e.xdestroywindow.window == x_->window;
            break;
        default:
            break;
        }
    }
}

void PlayerWindow::send(const std::vector<MidiMessage>& messages) {
    for (const MidiMessage& m : messages)
        keyboardOut_.push(m);
}

void PlayerWindow::updateTitle() {
    if (ended())
        return;
    // As the editor shows the name: a byte that is not UTF-8 is U+FFFD.
    const std::string name = gui::wellFormedUtf8(effect_.programName());
    std::string title = (name.empty() ? std::string() : name + " \xE2\x80\x94 ") + "Quillora";
    if (title == title_)
        return;
    title_ = title;
    Display* d = x_->display;
    setTitle(d, x_->window, title);
    XFlush(d);
}

} // namespace quillora::player
