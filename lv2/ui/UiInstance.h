// One instance of the LV2 UI: our editor over the instrument's stand-in, in
// the host's parent window (ui:parent) or, for hosts that show rather than
// embed, in a window of its own (ui:showInterface). Tells the host its fixed
// size (ui:resize) and runs the editor at the host's idle calls.
//
// Threads: everything on the host's UI thread.
#pragma once

#include "editor/Editor.h"
#include "lv2/ui/InstrumentProxy.h"
#include "platform/x11/X11TopLevelWindow.h"

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <memory>

namespace quillora::lv2 {

class UiInstance {
public:
    // Throws std::runtime_error when the host lacks urid:map or an embedded
    // editor cannot open in its parent.
    UiInstance(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
               const LV2_Feature* const* features);
    ~UiInstance();
    UiInstance(const UiInstance&) = delete;
    UiInstance& operator=(const UiInstance&) = delete;

    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                   const void* buffer);
    // 0 while open; 1 once the user closed our own window.
    int idle();
    int show();
    int hide();

private:
    InstrumentProxy proxy;
    std::unique_ptr<Editor> editor;
    std::unique_ptr<platform::X11TopLevelWindow> ownWindow;
    bool embedded = false;
};

} // namespace quillora::lv2
