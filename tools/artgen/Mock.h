// A picture of the whole editor as the kit would show it (background, knobs at
// assorted values, the program strip and one open tooltip), for looking at the
// pictures together. Not a resource; written only on request.
#pragma once

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Fonts.h"

namespace artgen {

struct Pictures {
    Canvas background, knob, menuInactive, menuActive, next, prev, splash;
};

Canvas composeEditorMock(const Pictures& p, const Fonts& fonts);

} // namespace artgen
