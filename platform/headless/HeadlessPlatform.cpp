// The platform functions of the contract for the headless back-end.
#include "platform/headless/HeadlessWindow.h"
#include "resources/Pictures.h"

namespace gui {

std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, int width, int height,
                                                     PlatformEventSink& sink) {
    return std::make_unique<headless::HeadlessWindow>(
        width, height, sink, static_cast<headless::HeadlessParent*>(parent));
}

std::span<const std::uint8_t> findResource(std::string_view name) {
    return quillora::embeddedPicture(name);
}

} // namespace gui
