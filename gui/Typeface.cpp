/*
 * Wraps stb_truetype around two embedded faces, plain and bold, which get() builds together on its
 * first call. Metrics and advances stay in font units until the caller multiplies them by
 * scaleForSize(), while render() returns pixels. If a font is missing or cannot be parsed, the
 * queries return zeros or an empty bitmap.
 */
#include "gui/Typeface.h"

#include "resources/fonts/Fonts.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace gui {

// stb_truetype keeps a pointer into the font data instead of copying it, so the bytes must outlive
// `info`.
struct Typeface::Impl {
    stbtt_fontinfo info{};
    bool valid = false;
};

Typeface::Typeface(bool bold) : impl(std::make_unique<Impl>()) {
    const auto bytes = quillora::embeddedSansFont(bold);
    if (bytes.empty())
        return;
    impl->valid = stbtt_InitFont(&impl->info, bytes.data(),
                                 stbtt_GetFontOffsetForIndex(bytes.data(), 0)) != 0;
    if (!impl->valid)
        return;
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &asc, &desc, &gap);
    ascentUnits = asc;
    // The font stores descent as a negative distance below the baseline; -400 becomes 400 here.
    descentUnits = -desc;
    lineGapUnits = gap;
}

Typeface::~Typeface() = default;

const Typeface& Typeface::get(bool bold) {
    // Parsed on first use, never written afterwards: safe for many instances.
    static const Typeface plain(false);
    static const Typeface heavy(true);
    return bold ? heavy : plain;
}

float Typeface::scaleForSize(float pixelSize) const {
    // Maps the em square, not ascent plus descent, to the size: with 2048 units per em, 16 pixels
    // give 1/128, so an advance of 1024 units is 8 pixels.
    return impl->valid ? stbtt_ScaleForMappingEmToPixels(&impl->info, pixelSize) : 0.0f;
}

int Typeface::glyphIndex(char32_t codePoint) const {
    // Glyph 0 is the TrueType missing-glyph shape, also returned for characters the font lacks.
    return impl->valid ? stbtt_FindGlyphIndex(&impl->info, static_cast<int>(codePoint)) : 0;
}

int Typeface::advance(int glyph) const {
    if (!impl->valid)
        return 0;
    int adv = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl->info, glyph, &adv, &bearing);
    return adv;
}

int Typeface::kerning(int glyph, int nextGlyph) const {
    return impl->valid ? stbtt_GetGlyphKernAdvance(&impl->info, glyph, nextGlyph) : 0;
}

GlyphBitmap Typeface::render(int glyph, float scale, float shiftX) const {
    GlyphBitmap out;
    if (!impl->valid || scale <= 0)
        return out;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&impl->info, glyph, scale, scale, shiftX, 0, &x0, &y0, &x1,
                                    &y1);
    out.left = x0;
    out.top = y0;
    out.width = x1 - x0;
    out.height = y1 - y0;
    // A glyph without ink, such as a space, ends here with no coverage; its width still comes from
    // advance().
    if (out.width <= 0 || out.height <= 0)
        return out;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    stbtt_MakeGlyphBitmapSubpixel(&impl->info, out.coverage.data(), out.width, out.height,
                                  out.width, scale, scale, shiftX, 0, glyph);
    return out;
}

} // namespace gui
