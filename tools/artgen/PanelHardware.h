// The physical parts fixed to the front panel: the wooden end cheeks, the
// screws and the recessed window of the green display. Each draws itself into
// the background Canvas, lit by the common light.
#pragma once

#include "tools/artgen/Canvas.h"

namespace artgen {

constexpr int kCheekWidth = 22;

// A cheek from x0 to x0 + kCheekWidth; `left` for the one at the panel's left.
void drawCheek(Canvas& c, int x0, bool left);
void drawScrew(Canvas& c, float cx, float cy);
// The bezel round kDisplay (widened by the glass margin) and its flat green interior.
void drawDisplayWindow(Canvas& c);

} // namespace artgen
