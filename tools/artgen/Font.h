// Caption text for the pictures in the kit's own embedded Liberation Sans:
// glyphs come from gui::Typeface (the bytes the module embeds), placed here
// with letter spacing and alignment and composited into a Canvas. Also reads
// the face's copyright and licence notes for the about picture.
#pragma once

#include "tools/artgen/Canvas.h"

#include <string>
#include <string_view>

namespace gui {
class Typeface;
}

namespace artgen {

enum class Align { Left, Centre, Right };

struct TextStyle {
    float size = 12.0f;    // pixel height of the em box
    float tracking = 0.0f; // extra space after each letter, pixels
    Colour colour;
};

class Font {
public:
    explicit Font(bool bold);

    float width(std::string_view text, const TextStyle& style) const;
    float capHeight(float size) const;

    // Draws ASCII text with its baseline on the pixel row nearest `baseline`;
    // `x` is the left edge, centre or right edge as `align` says (sub-pixel).
    void draw(Canvas& canvas, std::string_view text, float x, float baseline,
              const TextStyle& style, Align align = Align::Left) const;

    // Strings of the face's naming table: 0 copyright, 5 version, 13 licence.
    std::string nameString(int id) const;

private:
    const gui::Typeface& face_;
    bool bold_;
};

} // namespace artgen
