// Names that files bring (track names of MIDI files, program names of preset
// and bank files) made safe to print on a terminal. Calls gui/Utf8 only.
#pragma once

#include <string>
#include <string_view>

namespace quillora::render {

// Control characters (C0, DEL and C1, which terminals obey as escape
// sequences) and bytes that are not well-formed UTF-8 become '?': a file
// cannot move the cursor, clear the screen or retitle the window.
std::string printableText(std::string_view text);

} // namespace quillora::render
