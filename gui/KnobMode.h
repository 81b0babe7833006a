// The knob mode shared by every editor in the module (the host sets it through
// effSetEditKnobMode). The one piece of process-wide mutable state the kit has.
#pragma once

namespace gui {

enum CKnobMode : int {
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2,
};

int getSharedKnobMode();
void setSharedKnobMode(int mode);

} // namespace gui
