// The "BACKGROUND" picture: the light front panel with wooden end cheeks,
// title, group and knob captions, knob scales and the green display.
#pragma once

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Fonts.h"

namespace artgen {

Canvas drawBackground(const Fonts& fonts);

} // namespace artgen
