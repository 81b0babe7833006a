// One embedded TrueType face, parsed once per process and read-only after
// that: metrics, advances with kerning, and glyph coverage bitmaps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace gui {

struct GlyphBitmap {
    int left = 0, top = 0; // offset from the pen position on the baseline
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage; // width * height, 0..255
};

class Typeface {
public:
    // The shared plain or bold face (Liberation Sans).
    static const Typeface& get(bool bold);

    float scaleForSize(float pixelSize) const;
    // Ascent, descent (positive) and line gap in font units.
    int ascent() const { return ascentUnits; }
    int descent() const { return descentUnits; }
    int lineGap() const { return lineGapUnits; }
    int glyphIndex(char32_t codePoint) const;
    int advance(int glyph) const; // font units
    int kerning(int glyph, int nextGlyph) const;
    // Coverage of the glyph at `scale`, shifted right by `shiftX` (0..1) pixels.
    GlyphBitmap render(int glyph, float scale, float shiftX) const;

    ~Typeface();

private:
    explicit Typeface(bool bold);
    struct Impl;
    std::unique_ptr<Impl> impl;
    int ascentUnits = 0, descentUnits = 0, lineGapUnits = 0;
};

} // namespace gui
