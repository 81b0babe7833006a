// Caption text for the pictures, rasterised with stb_truetype from a TrueType
// file (Liberation Sans, the face the kit embeds). Owns the font bytes; draws
// into a Canvas and calls nothing else.
#pragma once

#include "tools/artgen/Canvas.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace artgen {

enum class Align { Left, Centre, Right };

struct TextStyle {
    float size = 12.0f;    // pixel height of the em box
    float tracking = 0.0f; // extra space after each letter, pixels
    Colour colour;
};

class Font {
public:
    explicit Font(const std::string& path); // throws std::runtime_error when unreadable
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float width(std::string_view text, const TextStyle& style) const;
    float capHeight(float size) const;

    // Draws ASCII/Latin-1 text with its baseline at `baseline`; `x` is the left
    // edge, centre or right edge as `align` says. Positions are sub-pixel.
    void draw(Canvas& canvas, std::string_view text, float x, float baseline,
              const TextStyle& style, Align align = Align::Left) const;

private:
    struct Face;
    std::vector<unsigned char> data_;
    std::unique_ptr<Face> face_;
};

} // namespace artgen
