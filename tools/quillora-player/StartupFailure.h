// How a player that cannot start says why: the one line on standard error,
// as ever, and where nobody reads that (standard error is no terminal, as
// when the desktop's menu starts the player) but an X display opens, the same
// line in a message the desktop shows. That takes the way of the plug-in's
// file commands on Linux: zenity, else kdialog, run with an argument vector;
// with neither, a MessageWindow. Main thread, as the player ends.
#pragma once

#include <string>

namespace quillora::player {

// `windowWanted`: the command line asked for a window (no --no-gui or
// --list-ports), so a message on the desktop is no surprise.
void reportStartupFailure(const std::string& line, bool windowWanted);

} // namespace quillora::player
