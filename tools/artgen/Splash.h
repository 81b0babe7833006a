// The "SPLASHSCREEN" about picture: product, version, maker, credits and the
// licence notes of what the module embeds, over a keyboard motif.
#pragma once

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Fonts.h"

namespace artgen {

Canvas drawSplash(const Fonts& fonts);

} // namespace artgen
