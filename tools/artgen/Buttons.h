// The program strip's small pictures, drawn as symbols on the display's green:
// "MENUINACTIVE" / "MENUACTIVE" (16 x 16 list symbol, plain and highlighted)
// and "PREV" / "NEXT" (16 x 32: released state above, pressed state below).
#pragma once

#include "tools/artgen/Canvas.h"

namespace artgen {

Canvas drawMenuButton(bool active);
Canvas drawStepButton(bool next);

} // namespace artgen
