// The software renderer: draws into a CSurface with straight-alpha "over"
// blending, clipped to the clip rectangle. Solid fills, 1-pixel frames,
// pictures with alpha and a source offset, and anti-aliased UTF-8 text in the
// embedded Liberation Sans (Arial's metrics). Calls nothing outside gui/ and
// the embedded font data.
#pragma once

#include "gui/CColor.h"
#include "gui/CFontDesc.h"
#include "gui/CPoint.h"
#include "gui/CRect.h"
#include "gui/CSurface.h"

#include <memory>
#include <string_view>

namespace gui {

class CBitmap;
class Typeface;

enum CHoriTxtAlign { kLeftText, kCenterText, kRightText };

struct CFontMetrics {
    float ascent = 0, descent = 0, lineGap = 0; // pixels, descent positive below the baseline
};

class CDrawContext {
public:
    explicit CDrawContext(CSurface& target);
    ~CDrawContext();
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    CSurface& surface() { return target; }

    // The clip is always kept inside the surface.
    void setClipRect(const CRect& clip);
    CRect getClipRect() const { return clip; }
    void resetClipRect();

    void setFillColor(CColor c) { fillColor = c; }
    CColor getFillColor() const { return fillColor; }
    void setFrameColor(CColor c) { frameColor = c; }
    CColor getFrameColor() const { return frameColor; }
    void setFontColor(CColor c) { fontColor = c; }
    CColor getFontColor() const { return fontColor; }
    void setFont(const CFontDesc& f) { font = f; }
    const CFontDesc& getFont() const { return font; }

    void fillRect(const CRect& r);
    // A frame on the outermost pixels inside `r`.
    void drawRect(const CRect& r);
    // Copies the part of the picture starting at `sourceOffset` into `dest`
    // (no scaling), blending by the picture's alpha times `alpha`.
    void drawBitmap(const CBitmap& bitmap, const CRect& dest, CPoint sourceOffset = {},
                    float alpha = 1.0f);
    void drawSurface(const CSurface& source, const CRect& dest, CPoint sourceOffset = {},
                     float alpha = 1.0f);

    // One line of text in `rect`: vertically centred, aligned horizontally,
    // clipped to the rect and the clip rectangle.
    void drawString(std::string_view utf8, const CRect& rect, CHoriTxtAlign align = kCenterText);
    // One line of text whose baseline starts at (originX, baselineY).
    void drawStringAt(std::string_view utf8, float originX, float baselineY);
    float getStringWidth(std::string_view utf8) const;
    CFontMetrics getFontMetrics() const;

    // Blends one pixel by `coverage` (0..1) of the colour; for shapes the kit
    // has no call for (anti-aliased circles in the picture generator).
    void blendPixel(int x, int y, CColor c, float coverage = 1.0f);

private:
    const Typeface& typeface() const;

    CSurface& target;
    CRect clip;
    CColor fillColor = kWhiteCColor, frameColor = kBlackCColor, fontColor = kBlackCColor;
    CFontDesc font = kNormalFont;
};

} // namespace gui
