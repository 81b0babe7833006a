/*
 * Paints into a surface of 32-bit pixels. Fills and pictures first cut their rectangle to the clip
 * and then write whole rows, while text goes pixel by pixel through blendPixel, which tests the
 * clip itself. Because the clip stays inside the surface, neither path needs a further bounds
 * check on the target. Colours and font are state that the caller sets before a drawing call. Text
 * is measured with the same scale, kerning and advances it is drawn with, so centred and
 * right-aligned lines fit.
 */
#include "gui/CDrawContext.h"

#include "gui/CBitmap.h"
#include "gui/Typeface.h"
#include "gui/Utf8.h"

#include <cmath>

namespace gui {

namespace {

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// Straight-alpha "over": `src` weighted by `weight` (0..1) onto `dst`.
std::uint32_t blend(std::uint32_t dst, CColor src, float weight) {
    const float sa = src.alpha / 255.0f * weight;
    if (sa >= 1.0f)
        return src.toPixel();
    const CColor d = CColor::fromPixel(dst);
    const float da = d.alpha / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // Two fully transparent layers give zero, which must not reach the division below.
    if (oa <= 0.0f)
        return 0;
    // The old pixel's share of the result. White with alpha 128 over opaque black: sa is 0.502,
    // keep 0.498 and oa 1, so each channel becomes 255 * 0.502, which is 128. Dividing by oa in
    // the mix keeps the stored colour free of its alpha.
    const float keep = da * (1.0f - sa);
    auto mix = [&](std::uint8_t s, std::uint8_t t) { return toByte((s * sa + t * keep) / oa); };
    return CColor{mix(src.red, d.red), mix(src.green, d.green), mix(src.blue, d.blue),
                  toByte(oa * 255.0f)}
        .toPixel();
}

} // namespace

CDrawContext::CDrawContext(CSurface& surface) : target(surface) {
    resetClipRect();
}

CDrawContext::~CDrawContext() = default;

void CDrawContext::resetClipRect() {
    clip = CRect(0, 0, target.width(), target.height());
}

// The cut to the surface is what allows fillRect and drawSurface to index rows without testing
// each pixel.
void CDrawContext::setClipRect(const CRect& r) {
    clip = r.intersection(CRect(0, 0, target.width(), target.height()));
}

void CDrawContext::blendPixel(int x, int y, CColor c, float coverage) {
    if (!clip.pointInside({x, y}) || coverage <= 0.0f)
        return;
    auto& p = target.row(y)[x];
    p = blend(p, c, std::min(coverage, 1.0f));
}

void CDrawContext::fillRect(const CRect& r) {
    const CRect area = r.intersection(clip);
    if (fillColor.alpha == 0)
        return;
    for (int y = area.top; y < area.bottom; ++y) {
        auto* row = target.row(y);
        for (int x = area.left; x < area.right; ++x)
            row[x] = blend(row[x], fillColor, 1.0f);
    }
}

void CDrawContext::drawRect(const CRect& r) {
    if (r.isEmpty() || frameColor.alpha == 0)
        return;
    // fillRect paints in the fill colour, so the frame colour takes its place until the four edges
    // are done.
    const CColor saved = fillColor;
    fillColor = frameColor;
    fillRect({r.left, r.top, r.right, r.top + 1});
    if (r.height() > 1)
        fillRect({r.left, r.bottom - 1, r.right, r.bottom});
    // The sides leave out the top and bottom rows, and the size tests drop edges that would
    // coincide. Otherwise a translucent frame would blend twice at the corners or in a rectangle
    // one pixel wide or high.
    if (r.height() > 2) {
        fillRect({r.left, r.top + 1, r.left + 1, r.bottom - 1});
        if (r.width() > 1)
            fillRect({r.right - 1, r.top + 1, r.right, r.bottom - 1});
    }
    fillColor = saved;
}

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& dest, CPoint sourceOffset,
                              float alpha) {
    drawSurface(bitmap.surface(), dest, sourceOffset, alpha);
}

void CDrawContext::drawSurface(const CSurface& source, const CRect& dest, CPoint sourceOffset,
                               float alpha) {
    if (alpha <= 0.0f)
        return;
    // Only where the picture has pixels: the source rectangle mapped to dest.
    const CRect sourceArea = CRect(0, 0, source.width(), source.height())
                                 .offset(dest.left - sourceOffset.x, dest.top - sourceOffset.y);
    // The cut to sourceArea keeps the source indices in range. With dest.left 10 and a source
    // offset of 4 the picture's column 0 maps to x = 6, so x = 10 reads column 4, and columns past
    // the picture's right edge are skipped.
    const CRect area = dest.intersection(clip).intersection(sourceArea);
    for (int y = area.top; y < area.bottom; ++y) {
        const auto* src = source.row(y - dest.top + sourceOffset.y);
        auto* row = target.row(y);
        for (int x = area.left; x < area.right; ++x) {
            const std::uint32_t s = src[x - dest.left + sourceOffset.x];
            // An opaque pixel at full alpha replaces the old one, which gives the same result as
            // blending at less cost.
            if ((s >> 24) == 255 && alpha >= 1.0f)
                row[x] = s;
            else if ((s >> 24) != 0)
                row[x] = blend(row[x], CColor::fromPixel(s), alpha);
        }
    }
}

const Typeface& CDrawContext::typeface() const {
    return Typeface::get(font.bold);
}

CFontMetrics CDrawContext::getFontMetrics() const {
    const Typeface& face = typeface();
    const float scale = face.scaleForSize(font.size);
    return {face.ascent() * scale, face.descent() * scale, face.lineGap() * scale};
}

float CDrawContext::getStringWidth(std::string_view utf8) const {
    const Typeface& face = typeface();
    const float scale = face.scaleForSize(font.size);
    float width = 0;
    // No glyph comes before the first one, so kerning starts with the second.
    int previous = -1;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const int glyph = face.glyphIndex(nextCodePoint(utf8, pos));
        if (previous >= 0)
            width += face.kerning(previous, glyph) * scale;
        width += face.advance(glyph) * scale;
        previous = glyph;
    }
    return width;
}

void CDrawContext::drawStringAt(std::string_view utf8, float originX, float baselineY) {
    if (fontColor.alpha == 0)
        return;
    const Typeface& face = typeface();
    const float scale = face.scaleForSize(font.size);
    const int baseline = static_cast<int>(std::lround(baselineY));
    float pen = originX;
    int previous = -1;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const int glyph = face.glyphIndex(nextCodePoint(utf8, pos));
        if (previous >= 0)
            pen += face.kerning(previous, glyph) * scale;
        // The pen keeps its fraction, and the glyph is rendered for that shift within the pixel. A
        // pen at 10.3 draws from pixel 10 with a shift of 0.3; floor also keeps the shift positive
        // left of zero, as -0.25 gives pixel -1 and 0.75.
        const float whole = std::floor(pen);
        const GlyphBitmap g = face.render(glyph, scale, pen - whole);
        const int gx = static_cast<int>(whole) + g.left;
        const int gy = baseline + g.top;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const std::uint8_t c = g.coverage[static_cast<std::size_t>(y) * g.width + x];
                if (c)
                    blendPixel(gx + x, gy + y, fontColor, c / 255.0f);
            }
        pen += face.advance(glyph) * scale;
        previous = glyph;
    }
}

void CDrawContext::drawString(std::string_view utf8, const CRect& rect, CHoriTxtAlign align) {
    if (utf8.empty() || rect.isEmpty())
        return;
    const CFontMetrics m = getFontMetrics();
    const float width = getStringWidth(utf8);
    float x = static_cast<float>(rect.left);
    if (align == kCenterText)
        x = std::round(rect.left + (rect.width() - width) / 2.0f);
    else if (align == kRightText)
        x = std::round(rect.right - width);
    // Centres the height from ascent to descent. In a rect 20 high with ascent 11 and descent 3, 6
    // pixels are spare, so the baseline lies 3 + 11 = 14 below the top.
    const float baseline = rect.top + (rect.height() - (m.ascent + m.descent)) / 2.0f + m.ascent;
    const CRect saved = clip;
    setClipRect(clip.intersection(rect));
    drawStringAt(utf8, x, baseline);
    clip = saved;
}

} // namespace gui
