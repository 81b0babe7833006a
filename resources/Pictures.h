// The seven editor pictures as compiled into the module (PNG bytes, drawn by
// tools/artgen). On Windows the same files are also module resources of type
// "DATA" under the same names.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quillora {

// "BACKGROUND", "KNOB", "MENUACTIVE", "MENUINACTIVE", "NEXT", "PREV" and
// "SPLASHSCREEN"; the name's case is ignored. Empty for any other name.
std::span<const std::uint8_t> embeddedPicture(std::string_view name);

} // namespace quillora
