/*
 * Turns the knob's value into a frame number and draws the background shifted down by that many
 * frame heights.
 */
#include "gui/CAnimKnob.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"

#include <algorithm>

namespace gui {

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* l, int t, int frames, int frameHeight,
                     CBitmap* bg, CPoint o)
    : CKnob(size, l, t, bg, nullptr, o), subPixmaps(std::max(frames, 1)),
      heightOfOneImage(frameHeight) {}

int CAnimKnob::getFrameIndex() const {
    const float v = getValue();
    // Negated so that NaN also gives frame 0; converting NaN to int would be undefined.
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return subPixmaps - 1;
    return std::clamp(static_cast<int>(v * static_cast<float>(subPixmaps - 1)), 0, subPixmaps - 1);
}

void CAnimKnob::draw(CDrawContext& context) {
    if (background)
        context.drawBitmap(*background, size, offset.offset(0, getFrameIndex() * heightOfOneImage));
}

} // namespace gui
