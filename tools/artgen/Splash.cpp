/*
 * Paints the splash picture in layers, back to front, so the order of the steps matters. A glowing
 * dark backdrop fills the canvas, a row of piano keys covers it from kKeysTop down, and the
 * lettering goes on last in the space above the keys. The title block on the left uses fixed
 * baselines, while the notes on the right are wrapped to a column and flow down from a running
 * baseline.
 */
#include "tools/artgen/Splash.h"

#include "tools/artgen/Layout.h"
#include "tools/artgen/Lighting.h"
#include "tools/artgen/Noise.h"
#include "tools/artgen/Shapes.h"

#include <cmath>
#include <string>
#include <vector>

namespace artgen {

namespace {

constexpr int kKeysTop = 250;
constexpr int kWhiteKeyWidth = 24;

void backdrop(Canvas& c) {
    c.shade(0, 0, c.width(), c.height(), 1, [](float x, float y) {
        // Dark lacquer with a broad glow from the upper left.
        float gx = (x - 180.0f) / 700.0f, gy = (y - 40.0f) / 380.0f;
        float glow = std::exp(-(gx * gx + gy * gy) * 2.2f);
        Colour col = mix(rgb(20, 19, 20), rgb(58, 52, 48), glow);
        col = scaled(col, 1.0f + (lattice(static_cast<int>(x), static_cast<int>(y), 31u) - 0.5f) *
                                     0.03f);
        return premul(col);
    });
}

// Index 0 counts as C, and E (2) and B (6) have no black key to their right; white key 9 gives 9 %
// 7 = 2, again an E. The index must not be negative.
bool hasBlackKeyAfter(int whiteIndex) {
    int n = whiteIndex % 7; // C D E F G A B
    return n != 2 && n != 6;
}

void keyboard(Canvas& c) {
    // The row starts 10 pixels left of the canvas, so one key beyond the rounded-down quotient
    // could still stop short of the right edge; the second extra key covers that.
    int keys = c.width() / kWhiteKeyWidth + 2;
    // Felt strip behind the keys.
    c.shade(0, kKeysTop - 6, c.width(), kKeysTop, 1, [](float, float y) {
        return premul(scaled(rgb(110, 24, 26), 0.6f + 0.1f * (y - kKeysTop + 6)));
    });
    for (int k = 0; k < keys; ++k) {
        float left = k * kWhiteKeyWidth - 10.0f;
        float right = left + kWhiteKeyWidth - 1.0f;
        c.shade(static_cast<int>(left) - 1, kKeysTop, static_cast<int>(right) + 2, c.height(), 3,
                [&](float x, float y) {
                    // The shape reaches 4 pixels past the shaded area at top and bottom, so its
                    // rounded corners fall outside and the keys end square.
                    float d =
                        roundRect(x, y, left, kKeysTop - 4.0f, right, c.height() + 4.0f, 2.0f);
                    float t = (y - kKeysTop) / (c.height() - kKeysTop);
                    // Ivory, darker towards the back under the felt's shadow.
                    Colour ivory =
                        mix(rgb(150, 146, 136), rgb(236, 231, 218), std::min(1.0f, t * 3.0f));
                    float side = std::clamp((x - left) / kWhiteKeyWidth, 0.0f, 1.0f);
                    ivory = scaled(ivory, 1.02f - 0.08f * side);
                    return premul(ivory, coverage(d, 0.34f));
                });
    }
    // Black keys need their own pass after the white ones: each overlaps two white keys, and in a
    // single loop the next white key would paint over its right half.
    for (int k = 0; k < keys; ++k) {
        if (!hasBlackKeyAfter(k)) {
            continue;
        }
        // Centre of the one-pixel gap after white key k: for k = 0 the gap runs from 13 to 14, so
        // cx is 13.5 and the black key spans 6.5 to 20.5.
        float cx = (k + 1) * kWhiteKeyWidth - 10.0f - 0.5f;
        float left = cx - 7.0f, right = cx + 7.0f, bottom = kKeysTop + 48.0f;
        // Shadow to the lower right.
        Mask m(24, 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 24; ++x) {
                m.at(x, y) =
                    coverage(roundRect(x + 0.5f, y + 0.5f, 5.0f, 0.0f, 19.0f, 52.0f, 2.0f));
            }
        }
        m.blur(2.0f);
        // The shape starts at column 5 of the mask, so for a key at 6.5 the shadow starts at 6 - 3
        // + 5 = 8; being 52 long against the key's 48, it also shows below.
        paintMask(c, m, static_cast<int>(left) - 3, kKeysTop, rgb(0, 0, 0, 0.45f));
        c.shade(static_cast<int>(left) - 1, kKeysTop, static_cast<int>(right) + 2,
                static_cast<int>(bottom) + 2, 3, [&](float x, float y) {
                    float d = roundRect(x, y, left, kKeysTop - 4.0f, right, bottom, 2.0f);
                    // Sloped front and a lit top edge on the left.
                    float front = std::clamp((y - (bottom - 7.0f)) / 7.0f, 0.0f, 1.0f);
                    // front stays 0 until the last 7 rows, then rises to 1 and tilts the normal
                    // down the picture, so the front face is lit differently from the flat top.
                    Vec3 n = normalised({0.0f, front * 0.9f, 1.0f});
                    float u = (x - left) / (right - left);
                    Colour ebony = scaled(rgb(30, 28, 28), 0.7f + 0.8f * diffuse(n));
                    ebony = mix(ebony, rgb(255, 255, 255), specular(n, 30.0f) * 0.08f);
                    ebony =
                        mix(ebony, rgb(120, 116, 112), (u < 0.18f ? 0.35f : 0.0f) * (1.0f - front));
                    return premul(ebony, coverage(d, 0.34f));
                });
    }
    // The lid's shadow falling over the keys' back ends.
    for (int y = kKeysTop; y < kKeysTop + 14; ++y) {
        // Fades from 0.45 in the first row to under 0.02 in the fourteenth, so stopping there
        // leaves no visible edge.
        float k = 0.45f * std::exp(-(y - kKeysTop) * 0.25f);
        for (int x = 0; x < c.width(); ++x) {
            c.over(x, y, rgb(0, 0, 0), k);
        }
    }
}

void text(Canvas& c, const Font& font, std::string_view s, float x, float baseline, float size,
          float tracking, Colour colour, Align align = Align::Left) {
    font.draw(c, s, x, baseline, {size, tracking, colour}, align);
}

// Breaks `text` at spaces into lines no wider than `maxWidth`.
std::vector<std::string> wrap(const Font& font, std::string_view text, const TextStyle& style,
                              float maxWidth) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string word(text.substr(pos, end - pos));
        pos = end + 1;
        if (word.empty()) {
            continue;
        }
        std::string candidate = line.empty() ? word : line + " " + word;
        // A word too wide on its own still gets a line, because the width test applies only once
        // the line holds something; words are not split.
        if (!line.empty() && font.width(candidate, style) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

Canvas drawSplash(const Fonts& fonts) {
    Canvas c(kPanelWidth, kPanelHeight);
    backdrop(c);
    keyboard(c);

    const Colour cream = rgb(240, 234, 220);
    const Colour dim = rgb(172, 166, 154);
    const Colour accent = rgb(214, 120, 78);
    const float left = 56.0f;

    text(c, fonts.bold, "Quillora", left, 92.0f, 60.0f, 1.0f, cream);
    text(c, fonts.bold, "ELECTRIC PIANO", left + 3.0f, 122.0f, 13.0f, 4.0f, accent);
    // The project's version; the one hosts read stays the plug-in's own.
    text(c, fonts.regular, "Version " QUILLORA_VERSION_SHORT "  (vendor version 1200)", left + 2.0f,
         152.0f, 13.0f, 0.3f, dim);
    text(c, fonts.regular, "Sampled electric piano for Windows and Linux hosts", left + 2.0f,
         170.0f, 13.0f, 0.3f, dim);
    text(c, fonts.bold, "Harrowmere", left + 2.0f, 204.0f, 17.0f, 0.5f, cream);
    text(c, fonts.regular, "Sound, engine and panel design by the Harrowmere team.", left + 2.0f,
         222.0f, 12.0f, 0.2f, dim);

    // Licence notes of what the module embeds. The font's own naming table
    // says what it is and under which licence, so the note always matches it.
    const float column = 470.0f, columnWidth = kPanelWidth - 56.0f - column;
    text(c, fonts.bold, "ACKNOWLEDGEMENTS", column, 46.0f, 10.0f, 2.5f, accent);
    TextStyle heading{11.5f, 0.2f, cream}, body{10.5f, 0.15f, dim};
    // Running baseline that each paragraph call moves on: 15 for the heading, 13.5 per wrapped
    // line and 8 after the last, so two lines of text take it from 68 to 118.
    float y = 68.0f;
    auto paragraph = [&](std::string_view title, const std::vector<std::string>& texts) {
        text(c, fonts.bold, title, column, y, heading.size, heading.tracking, heading.colour);
        y += 15.0f;
        for (const std::string& t : texts) {
            for (const std::string& line : wrap(fonts.regular, t, body, columnWidth)) {
                text(c, fonts.regular, line, column, y, body.size, body.tracking, body.colour);
                y += 13.5f;
            }
        }
        y += 8.0f;
    };
    paragraph("Liberation Sans typeface (" + fonts.regular.nameString(5) + ")",
              {fonts.regular.nameString(0), fonts.regular.nameString(13)});
    paragraph("stb single-file libraries",
              {"Pictures are decoded with stb_image and text is drawn with stb_truetype: "
               "public domain, or the MIT License, at your choice.",
               "The full licence texts come with the plug-in's notes."});
    text(c, fonts.regular, "Click anywhere to close", kPanelWidth - 56.0f, 236.0f, 11.0f, 0.5f,
         rgb(130, 125, 116), Align::Right);
    return c;
}

} // namespace artgen
