/*
 * Places one editor in one of two windows: the host's parent, taken at construction, or an own
 * window that show() makes and hide() destroys. Port events go to the proxy, which the editor
 * works on, and idle calls drive the editor. The proxy's hello and goodbye span the instance's
 * life, not the time a window is visible.
 */
#include "lv2/ui/UiInstance.h"

#include "editor/EditorLayout.h"
#include "gui/CFrame.h"
#include "lv2/common/Features.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace quillora::lv2 {

namespace {

HostLink linkOf(LV2UI_Write_Function write, LV2UI_Controller controller,
                const LV2_Feature* const* features) {
    return {write, controller, static_cast<const LV2UI_Touch*>(feature(features, LV2_UI__touch))};
}

} // namespace

UiInstance::UiInstance(LV2UI_Write_Function write, LV2UI_Controller controller,
                       LV2UI_Widget* widget, const LV2_Feature* const* features)
    : proxy(linkOf(write, controller, features), requiredMap(features)),
      editor(std::make_unique<Editor>(proxy)) {
    if (void* parent = const_cast<void*>(feature(features, LV2_UI__parent))) {
        if (!editor->open(parent) || editor->getFrame()->getPlatformWindow() == nullptr)
            throw std::runtime_error("the editor cannot open in the host's window");
        embedded = true;
        *widget = editor->getFrame()->getPlatformWindow()->nativeHandle();
        if (const auto* resize =
                static_cast<const LV2UI_Resize*>(feature(features, LV2_UI__resize)))
            resize->ui_resize(resize->handle, kEditorWidth, kEditorHeight);
    } else {
        *widget = nullptr; // shown through the show interface
    }
    // Comes last because a constructor that throws gets no destructor call, so an earlier hello
    // would have no goodbye.
    proxy.hello();
}

UiInstance::~UiInstance() {
    proxy.goodbye();
    editor->close();
}

void UiInstance::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                           const void* buffer) {
    proxy.portEvent(port, size, protocol, buffer);
}

int UiInstance::idle() {
    if (ownWindow && ownWindow->closed())
        return 1;
    editor->idle();
    return 0;
}

int UiInstance::show() {
    // An embedded editor or a repeated show needs no new window and counts as success.
    if (embedded || ownWindow)
        return 0;
    try {
        ownWindow =
            std::make_unique<platform::X11TopLevelWindow>("Quillora", kEditorWidth, kEditorHeight);
    } catch (const std::exception&) {
        return 1;
    }
    return editor->open(ownWindow->parent()) ? 0 : 1;
}

int UiInstance::hide() {
    if (!ownWindow)
        return 0;
    // The editor closes before the window that holds it is destroyed; with ownWindow empty, a
    // later show() builds a new one.
    editor->close();
    ownWindow.reset();
    return 0;
}

} // namespace quillora::lv2
