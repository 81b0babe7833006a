// Pictures are compiled into the module; X11 has no resource section to search.
#include "gui/PlatformWindow.h"
#include "resources/Pictures.h"

namespace gui {

std::span<const std::uint8_t> findResource(std::string_view name) {
    return quillora::embeddedPicture(name);
}

} // namespace gui
