// What the kit needs from the editor that owns a frame: the host's edit
// gesture notifications for a control's tag and the knob mode.
#pragma once

#include "gui/KnobMode.h"

namespace gui {

class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;
    virtual void beginEdit(int /*index*/) {}
    virtual void endEdit(int /*index*/) {}
    virtual int getKnobMode() const { return getSharedKnobMode(); }
};

} // namespace gui
