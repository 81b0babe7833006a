// The player's top-level X11 window: holds the plug-in's editor as its child,
// titled with the current program's name, plays the computer keyboard while
// it has the focus, and ends the program when the user closes it, another
// program destroys it or the display connection fails (none of which ends the
// process). Main thread only; its display connection is its own (the editor
// has another).
#pragma once

#include "ComputerKeyboard.h"
#include "MessageQueue.h"
#include "tools/host/HostedEffect.h"

#include <chrono>
#include <string>

namespace quillora::player {

class PlayerWindow {
public:
    // Opens the window and the editor in it. Throws std::runtime_error when
    // there is no display to open.
    PlayerWindow(host::HostedEffect& effect, MessageQueue& keyboardOut);
    ~PlayerWindow(); // the editor closes before the window goes
    PlayerWindow(const PlayerWindow&) = delete;
    PlayerWindow& operator=(const PlayerWindow&) = delete;

    // Handles the window's events for `duration`, then gives the editor its
    // idle time and follows the program's name in the title.
    void run(std::chrono::milliseconds duration);

    enum class Ending { none, closedByUser, destroyed, connectionLost };
    Ending ending() const;
    bool ended() const { return ending() != Ending::none; }
    // The display's name, for messages.
    std::string displayName() const;

private:
    struct X11;
    void handlePendingEvents();
    void send(const std::vector<MidiMessage>& messages);
    void updateTitle();

    host::HostedEffect& effect_;
    MessageQueue& keyboardOut_;
    ComputerKeyboard keyboard_;
    X11* x_ = nullptr;
    std::string title_;
    bool closed_ = false;
    bool destroyed_ = false;
};

} // namespace quillora::player
