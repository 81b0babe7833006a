/*
 * Paints the menu from the rectangles MenuLayout worked out. paintAll fills the background, has
 * paintItem draw each item, then adds column lines and the frame. paintItem also works alone,
 * since it refills its own background: moving the highlight takes one call for the old item and
 * one for the new. The painter keeps references, so items, layout and metrics must outlive it, and
 * the items must be those the layout was built from.
 */
#include "platform/x11/MenuPainter.h"

#include "gui/CDrawContext.h"
#include "platform/x11/TextWidth.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr gui::CColor kBack{240, 240, 240, 255}, kText{0, 0, 0, 255}, kHighlight{51, 120, 215, 255},
    kHighlightText{255, 255, 255, 255}, kLine{160, 160, 160, 255}, kBorder{128, 128, 128, 255};
constexpr gui::CFontDesc kMenuFont{12.0f, false};

// Distance from (px, py) to the segment from a to b.
float distanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // t is the nearest point's place along the segment, clamped so that points beyond an end
    // measure to that end. The two ends must differ, or this divides by zero.
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A two-pixel anti-aliased tick whose corner sits at (x + 3, middle + 3).
void drawCheck(gui::CDrawContext& context, gui::CColor ink, int x, int middle) {
    const float points[3][2] = {
        {x + 0.5f, middle + 0.5f}, {x + 3.5f, middle + 3.5f}, {x + 9.5f, middle - 3.5f}};
    constexpr float halfWidth = 1.0f;
    // The loop leaves room around the tick's points for the stroke's soft edge, which reaches 1.5
    // pixels from its centre line.
    for (int py = middle - 6; py <= middle + 6; ++py)
        for (int px = x - 2; px <= x + 12; ++px) {
            const float cx = px + 0.5f, cy = py + 0.5f;
            // Measured from the pixel's centre to the nearer stroke, so the corner is blended
            // once, not twice.
            const float d = std::min(
                distanceToSegment(cx, cy, points[0][0], points[0][1], points[1][0], points[1][1]),
                distanceToSegment(cx, cy, points[1][0], points[1][1], points[2][0], points[2][1]));
            // Coverage falls from full at distance 0.5 to none at 1.5; a distance of 1 gives half.
            context.blendPixel(px, py, ink, std::clamp(halfWidth + 0.5f - d, 0.0f, 1.0f));
        }
}

} // namespace

int menuTextWidth(const std::string& title) {
    // Rounded up so that the column has room for the last fraction of a pixel: 40.2 becomes 41.
    return static_cast<int>(std::ceil(textWidth(kMenuFont, title)));
}

void MenuPainter::paintAll(gui::CSurface& target, int highlighted) const {
    gui::CDrawContext context(target);
    context.setFillColor(kBack);
    context.fillRect(gui::CRect(0, 0, layout_.width(), layout_.height()));
    for (std::size_t i = 0; i < items_.size(); ++i)
        paintItem(target, static_cast<int>(i), static_cast<int>(i) == highlighted);
    context.setFillColor(kLine);
    // Each line fills the one-pixel gap the layout leaves before a later column, stopping short of
    // the frame's top and bottom rows.
    for (int c = 1; c < layout_.columnCount(); ++c)
        context.fillRect(
            gui::CRect(layout_.columnLeft(c) - 1, 1, layout_.columnLeft(c), layout_.height() - 1));
    context.setFrameColor(kBorder);
    context.drawRect(gui::CRect(0, 0, layout_.width(), layout_.height()));
}

gui::PlatformRect MenuPainter::paintItem(gui::CSurface& target, int index, bool lit) const {
    const gui::PlatformRect& r = layout_.itemRect(index);
    const gui::PlatformMenuItem& item = items_[static_cast<std::size_t>(index)];
    gui::CDrawContext context(target);
    context.setClipRect(gui::CRect::fromPlatform(r));
    // A separator is drawn plain even when asked for as lit.
    lit = lit && !item.separator;
    context.setFillColor(lit ? kHighlight : kBack);
    context.fillRect(gui::CRect::fromPlatform(r));
    if (item.separator) {
        const int middle = (r.top + r.bottom) / 2;
        context.setFillColor(kLine);
        context.fillRect(gui::CRect(r.left + 4, middle, r.right - 4, middle + 1));
        return r;
    }
    const gui::CColor ink = lit ? kHighlightText : kText;
    if (item.checked)
        drawCheck(context, ink, r.left + 6, (r.top + r.bottom) / 2);
    context.setFont(kMenuFont);
    context.setFontColor(ink);
    context.drawString(item.title,
                       gui::CRect(r.left + metrics_.textPadding, r.top, r.right, r.bottom),
                       gui::kLeftText);
    // The caller learns which area of the surface changed.
    return r;
}

} // namespace platform
