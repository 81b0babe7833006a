// The dark value box shown under a knob while it is worked: white Arial 12
// text centred on dark grey, with a black frame. Its text comes from the
// value-to-text function the editor gives it.
#pragma once

#include "gui/CParamDisplay.h"

namespace quillora {

class TooltipDisplay : public gui::CParamDisplay {
public:
    explicit TooltipDisplay(const gui::CRect& size);
};

} // namespace quillora
