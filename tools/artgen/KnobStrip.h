// The "KNOB" film strip: 101 frames of 64 x 64 stacked top to bottom, frame 0
// at value 0. Each frame is the same knob turned, lit from the fixed light;
// corners and shadow carry alpha so the panel shows around it.
#pragma once

#include "tools/artgen/Canvas.h"

namespace artgen {

Canvas drawKnobFrame(float angleDegrees);
Canvas drawKnobStrip();

} // namespace artgen
