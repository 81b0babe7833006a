/*
 * Draws a value as text in layers: fill, picture, frame, then the string from getDisplayText,
 * which derived classes override to show other text.
 */
#include "gui/CParamDisplay.h"

#include "gui/CBitmap.h"

#include <charconv>

namespace gui {

// Starts with no listener and tag -1; derived controls that report changes set both themselves.
CParamDisplay::CParamDisplay(const CRect& size, CBitmap* bg, int s)
    : CControl(size, nullptr, -1, bg), style(s) {}

std::string CParamDisplay::getDisplayText() const {
    if (valueToString)
        return valueToString(getValue());
    // Not printf: its decimal separator follows the host's locale.
    char text[64];
    // 64 characters hold even the largest float, 39 digits plus sign, point and two decimals.
    // to_chars writes no terminating zero, so r.ptr marks the end.
    const auto r = std::to_chars(text, text + sizeof text, getValue(), std::chars_format::fixed, 2);
    return std::string(text, r.ptr);
}

void CParamDisplay::drawBox(CDrawContext& context) {
    context.setFillColor(backColor);
    context.fillRect(size);
    if (background)
        context.drawBitmap(*background, size);
    if (!(style & kNoFrame)) {
        context.setFrameColor(frameColor);
        context.drawRect(size);
    }
}

void CParamDisplay::drawText(CDrawContext& context, const std::string& text) {
    if (style & kNoTextStyle)
        return;
    context.setFont(font);
    context.setFontColor(fontColor);
    context.drawString(text, size.inset(textInset, 0), horiAlign);
}

void CParamDisplay::draw(CDrawContext& context) {
    drawBox(context);
    drawText(context, getDisplayText());
}

} // namespace gui
