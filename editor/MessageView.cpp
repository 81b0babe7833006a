/*
 * Draws a message over the whole frame and takes itself down at a click. Everything in draw() is
 * placed from box(), so shade, caption, text and hint keep their order when a small frame shrinks
 * the box.
 */
#include "editor/MessageView.h"

#include "gui/CDrawContext.h"
#include "gui/CFrame.h"

#include <algorithm>

namespace quillora {

namespace {
constexpr int kBoxWidth = 520;
constexpr int kBoxHeight = 96;
constexpr gui::CColor kBoxColour{48, 48, 48, 255};
constexpr gui::CColor kShadeColour{0, 0, 0, 96};
constexpr gui::CColor kCaptionColour{255, 208, 96, 255};
} // namespace

MessageView::MessageView(const gui::CRect& frameSize, std::string_view c, std::string_view t)
    : gui::CView(frameSize), caption(c), text(t) {}

gui::CRect MessageView::box() const {
    const int w = std::min(kBoxWidth, size.width()), h = std::min(kBoxHeight, size.height());
    const gui::CPoint c = size.centre();
    // The far edges are the near ones plus the full size, so halving an odd width loses no pixel:
    // w = 5 spans c.x - 2 to c.x + 3.
    return {c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h};
}

void MessageView::draw(gui::CDrawContext& context) {
    context.setFillColor(kShadeColour);
    context.fillRect(size);
    const gui::CRect b = box();
    context.setFillColor(kBoxColour);
    context.fillRect(b);
    context.setFrameColor(gui::kBlackCColor);
    context.drawRect(b);
    // A quarter of the box: at height 96 it is 24, so the caption starts 4 below the top, the text
    // 28 and the hint 72.
    const int line = b.height() / 4;
    context.setFont({14.0f, true});
    context.setFontColor(kCaptionColour);
    context.drawString(caption, {b.left, b.top + 4, b.right, b.top + 4 + line});
    context.setFont(gui::kNormalFont);
    context.setFontColor(gui::kWhiteCColor);
    context.drawString(text, {b.left + 8, b.top + line + 4, b.right - 8, b.top + 3 * line});
    context.setFontColor({176, 176, 176, 255});
    context.drawString("Click to close.", {b.left, b.top + 3 * line, b.right, b.bottom - 4});
}

gui::CMouseEventResult MessageView::onMouseDown(gui::CPoint, int) {
    // Clears the modal view only while it is this one, so another view shown since stays up.
    if (getFrame() && getFrame()->getModalView() == this)
        getFrame()->setModalView(nullptr);
    return gui::kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace quillora
