/*
 * Fixes the value box's look at construction; it is given only its place, with no listener or tag.
 */
#include "editor/TooltipDisplay.h"

namespace quillora {

TooltipDisplay::TooltipDisplay(const gui::CRect& size) : gui::CParamDisplay(size) {
    setFont(gui::kNormalFont);
    setFontColor({255, 255, 255, 255});
    setBackColor({64, 64, 64, 255});
    setFrameColor({0, 0, 0, 255});
    setHoriAlign(gui::kCenterText);
}

} // namespace quillora
