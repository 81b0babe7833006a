/*
 * Draws the edit box and maps mouse positions back to text offsets. Both rest on textLeft, the x
 * where the string starts, and textX, which adds the width of the text before an offset, so clicks
 * land where glyphs were drawn. paint first adjusts scroll_ to bring the caret into view, then
 * fills the box and draws text, selection and caret; offsetAt reads the scroll that the last paint
 * left.
 */
#include "platform/x11/LineEditPainter.h"

#include "gui/CDrawContext.h"
#include "gui/Utf8.h"
#include "platform/x11/TextWidth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

constexpr gui::CColor kSelectionBack{51, 120, 215, 255}, kSelectionText{255, 255, 255, 255};

gui::CColor colour(const gui::PlatformColour& c) {
    return {c.red, c.green, c.blue, c.alpha};
}

gui::CFontDesc font(const gui::PlatformTextEditStyle& style) {
    // A height of zero or less falls back to 12.
    return {static_cast<float>(style.fontHeight > 0 ? style.fontHeight : 12), false};
}

float width(const gui::PlatformTextEditStyle& style, std::string_view utf8) {
    return textWidth(font(style), utf8);
}

} // namespace

LineEditPainter::LineEditPainter(int width, int height, const gui::PlatformTextEditStyle& style)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), style_(style) {}

float LineEditPainter::textLeft(const LineEdit& edit) const {
    // As the kit's field: centred while the text fits, else from the left.
    if (style_.centred) {
        const float w = width(style_, edit.text());
        // Fitting text ignores scroll_: a width of 41 in a box of 100 starts at round(29.5) = 30.
        if (w <= width_)
            return std::round((width_ - w) / 2.0f);
    }
    return static_cast<float>(-scroll_);
}

float LineEditPainter::textX(const LineEdit& edit, std::size_t offset) const {
    return textLeft(edit) + width(style_, std::string_view(edit.text()).substr(0, offset));
}

std::size_t LineEditPainter::offsetAt(const LineEdit& edit, int x) const {
    const std::string& s = edit.text();
    std::size_t best = 0;
    float bestDistance = std::abs(textX(edit, 0) - x);
    // Tries every boundary, the end included; on a tie the earlier one stays, since only a smaller
    // distance replaces it.
    for (std::size_t pos = gui::nextCharacter(s, 0); pos <= s.size();
         pos = gui::nextCharacter(s, pos)) {
        const float distance = std::abs(textX(edit, pos) - x);
        if (distance < bestDistance) {
            best = pos;
            bestDistance = distance;
        }
        // Needed because pos <= s.size() still holds at the end, should nextCharacter not go past
        // it.
        if (pos == s.size())
            break;
    }
    return best;
}

void LineEditPainter::paint(gui::CSurface& target, const LineEdit& edit, bool caretShown) {
    // Rounded: between two glyphs, not on the edge of the first.
    int caretX = static_cast<int>(std::lround(textX(edit, edit.caret())));
    // Scrolls just far enough: in a box of 100, a caret at 120 adds 21 to the scroll and lands on
    // column 99. Going left, the scroll stops at 0, so the text never starts right of the box's
    // edge.
    if (caretX > width_ - 1)
        scroll_ += caretX - (width_ - 1);
    else if (caretX < 0)
        scroll_ = std::max(0, scroll_ + caretX);
    // Measured again because the scroll may have moved the text.
    caretX = static_cast<int>(std::lround(textX(edit, edit.caret())));

    const gui::CRect box(0, 0, width_, height_);
    gui::CDrawContext context(target);
    context.setFillColor(colour(style_.backColour));
    context.fillRect(box);
    context.setFont(font(style_));
    // The baseline of CDrawContext::drawString in the same box.
    const gui::CFontMetrics m = context.getFontMetrics();
    // Centres ascent plus descent: height 18, ascent 9 and descent 3 put the baseline at 3 + 9 =
    // 12.
    const float baseline = (height_ - (m.ascent + m.descent)) / 2.0f + m.ascent;
    const float left = textLeft(edit);

    const int a = static_cast<int>(std::round(textX(edit, edit.selectionStart())));
    const int b = static_cast<int>(std::round(textX(edit, edit.selectionEnd())));
    // The text once, each part in its own colour within its own columns.
    auto drawPart = [&](int from, int to, gui::CColor ink) {
        // Columns scrolled out of the box are cut off, and an empty part, such as the one before a
        // selection at the start, is skipped.
        const gui::CRect part = box.intersection(gui::CRect(from, 0, to, height_));
        if (part.isEmpty())
            return;
        context.setClipRect(part);
        context.setFontColor(ink);
        // The whole string is drawn from the same origin for each part, so glyphs don't shift as
        // the selection changes.
        context.drawStringAt(edit.text(), left, baseline);
    };
    if (edit.hasSelection()) {
        context.setFillColor(kSelectionBack);
        // At least one column wide, and filled before drawPart narrows the clip.
        context.fillRect(gui::CRect(a, 0, std::max(b, a + 1), height_));
        drawPart(0, a, colour(style_.fontColour));
        drawPart(a, b, kSelectionText);
        drawPart(b, width_, colour(style_.fontColour));
    } else {
        drawPart(0, width_, colour(style_.fontColour));
        if (caretShown) {
            const int top = std::max(0, static_cast<int>(std::lround(baseline - m.ascent)));
            const int bottom =
                std::min(height_, static_cast<int>(std::lround(baseline + m.descent)));
            // drawPart leaves its clip set, so it is lifted before the caret is drawn.
            context.resetClipRect();
            context.setFillColor(colour(style_.fontColour));
            context.fillRect(gui::CRect(caretX, top, caretX + 1, std::max(bottom, top + 1)));
        }
    }
}

} // namespace platform
