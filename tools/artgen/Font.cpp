/*
 * Measures and draws text one glyph at a time and reads strings from the font's naming table.
 * Glyph shapes and spacing come from the shared gui::Typeface, while a second stb_truetype view of
 * the embedded font supplies what that class does not. draw calls width first when text is centred
 * or right-aligned, so both must advance the pen by the same rules.
 */
#include "tools/artgen/Font.h"

#include "gui/Typeface.h"
#include "resources/fonts/Fonts.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <cmath>

namespace artgen {

namespace {

// The naming table and glyph boxes, which the kit's face does not offer.
struct FaceInfo {
    // stb_truetype keeps a pointer to the font bytes and does not copy them, so they must outlive
    // this object.
    stbtt_fontinfo info{};
    bool valid = false;
    explicit FaceInfo(bool bold) {
        auto bytes = quillora::embeddedSansFont(bold);
        valid = !bytes.empty() &&
                stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0));
    }
};

// Both faces are parsed once, on the first call, and kept until the program ends.
const FaceInfo& faceInfo(bool bold) {
    static const FaceInfo plain(false), heavy(true);
    return bold ? heavy : plain;
}

} // namespace

Font::Font(bool bold) : face_(gui::Typeface::get(bold)), bold_(bold) {}

float Font::width(std::string_view text, const TextStyle& style) const {
    float scale = face_.scaleForSize(style.size);
    float w = 0.0f;
    int previous = -1;
    for (char ch : text) {
        int glyph = face_.glyphIndex(static_cast<unsigned char>(ch));
        if (previous >= 0) {
            // Tracking is added between letters only, so three letters get two gaps and none
            // trails at the end.
            w += face_.kerning(previous, glyph) * scale + style.tracking;
        }
        w += face_.advance(glyph) * scale;
        previous = glyph;
    }
    return w;
}

float Font::capHeight(float size) const {
    const FaceInfo& f = faceInfo(bold_);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!f.valid || !stbtt_GetCodepointBox(&f.info, 'H', &x0, &y0, &x1, &y1)) {
        // An estimate for when the font did not load or has no outline for H.
        return size * 0.72f;
    }
    // Font units count upwards from the baseline, so the box's top edge is the height.
    return y1 * face_.scaleForSize(size);
}

void Font::draw(Canvas& canvas, std::string_view text, float x, float baseline,
                const TextStyle& style, Align align) const {
    float scale = face_.scaleForSize(style.size);
    float pen = x;
    if (align != Align::Left) {
        float w = width(text, style);
        pen -= align == Align::Centre ? w * 0.5f : w;
    }
    int row = static_cast<int>(std::lround(baseline));
    int previous = -1;
    for (char ch : text) {
        int glyph = face_.glyphIndex(static_cast<unsigned char>(ch));
        if (previous >= 0) {
            pen += face_.kerning(previous, glyph) * scale + style.tracking;
        }
        // Splits the pen into a whole pixel and a fraction that the rasteriser applies: 10.3 draws
        // at column 10 shifted by 0.3. Floor keeps the fraction non-negative left of zero too.
        float whole = std::floor(pen);
        gui::GlyphBitmap g = face_.render(glyph, scale, pen - whole);
        int ox = static_cast<int>(whole) + g.left, oy = row + g.top;
        for (int gy = 0; gy < g.height; ++gy) {
            for (int gx = 0; gx < g.width; ++gx) {
                float c = g.coverage[static_cast<std::size_t>(gy) * g.width + gx] / 255.0f;
                if (c > 0.0f) {
                    canvas.over(ox + gx, oy + gy, style.colour, c);
                }
            }
        }
        pen += face_.advance(glyph) * scale;
        previous = glyph;
    }
}

std::string Font::nameString(int id) const {
    const FaceInfo& f = faceInfo(bold_);
    if (!f.valid) {
        return {};
    }
    // Windows platform, Unicode BMP, US English: UTF-16 big-endian.
    int length = 0;
    const char* s = stbtt_GetFontNameString(&f.info, &length, STBTT_PLATFORM_ID_MICROSOFT,
                                            STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, id);
    std::string out;
    // The length is in bytes, two per code unit, so an odd last byte is ignored. A missing string
    // leaves the result empty.
    for (int i = 0; s != nullptr && i + 1 < length; i += 2) {
        unsigned code =
            (static_cast<unsigned char>(s[i]) << 8) | static_cast<unsigned char>(s[i + 1]);
        // Line breaks and anything beyond ASCII become spaces; callers wrap the text.
        out += code >= 32 && code < 127 ? static_cast<char>(code) : ' ';
    }
    return out;
}

} // namespace artgen
