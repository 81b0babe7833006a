// The UI binary's entry: LV2's UI descriptor with its C callbacks, each
// turning into a UiInstance call, and the idle, show and resize interfaces.
// Nothing is thrown across: a failed instantiation answers null.
#include "lv2/Lv2Names.h"
#include "lv2/ui/UiInstance.h"

#include <cstring>

namespace quillora::lv2 {
namespace {

UiInstance* self(LV2UI_Handle handle) {
    return static_cast<UiInstance*>(handle);
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    try {
        return new UiInstance(write, controller, widget, features);
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle h) {
    delete self(h);
}

void portEvent(LV2UI_Handle h, uint32_t port, uint32_t size, uint32_t protocol,
               const void* buffer) {
    try {
        self(h)->portEvent(port, size, protocol, buffer);
    } catch (...) {
    }
}

int idle(LV2UI_Handle h) {
    try {
        return self(h)->idle();
    } catch (...) {
        return 1;
    }
}

int show(LV2UI_Handle h) {
    try {
        return self(h)->show();
    } catch (...) {
        return 1;
    }
}

int hide(LV2UI_Handle h) {
    try {
        return self(h)->hide();
    } catch (...) {
        return 1;
    }
}

// The editor's panel has one size: a host's request to resize changes nothing.
int resize(LV2UI_Feature_Handle, int, int) {
    return 0;
}

const void* extensionData(const char* uri) {
    static const LV2UI_Idle_Interface idleInterface{idle};
    static const LV2UI_Show_Interface showInterface{show, hide};
    static const LV2UI_Resize resizeInterface{nullptr, resize};
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    if (std::strcmp(uri, LV2_UI__showInterface) == 0)
        return &showInterface;
    if (std::strcmp(uri, LV2_UI__resize) == 0)
        return &resizeInterface;
    return nullptr;
}

const LV2UI_Descriptor kDescriptor{kUiUri, instantiate, cleanup, portEvent, extensionData};

} // namespace
} // namespace quillora::lv2

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &quillora::lv2::kDescriptor : nullptr;
}
