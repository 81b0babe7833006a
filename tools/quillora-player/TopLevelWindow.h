// What the window manager is told of a top-level window of the player's: the
// process it belongs to, its class (the desktop entry's StartupWMClass), a
// fixed size, that it takes the keyboard, that closing it is asked of the
// player, and its UTF-8 title. Main thread, on the window's connection.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace quillora::player {

// Answers the WM_DELETE_WINDOW atom that a close request carries.
Atom describeTopLevel(Display* display, Window window, int width, int height,
                      const std::string& title);
void setTitle(Display* display, Window window, const std::string& title);

} // namespace quillora::player
