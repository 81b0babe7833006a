// A message in a small top-level window of the player's own, for a desktop
// without a dialog program: a caption, the text wrapped to the window's width
// and how to close it (a click, a key, or the window manager's close). Drawn
// with the UI kit's renderer and font, shown through the X11 back-end's
// blitter, on a display connection of its own. Main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::player {

// The text in lines no wider than `width` by `measure`, broken at spaces; a
// word wider than that has a line of its own.
std::vector<std::string> wrapText(std::string_view text, float width,
                                  const std::function<float(std::string_view)>& measure);

// Shows the message until the user closes it or the display goes away.
// False when no X display opens.
bool showMessageWindow(std::string_view caption, std::string_view text);

} // namespace quillora::player
