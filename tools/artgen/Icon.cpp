/*
 * Paints a square icon in layers, back to front: tile, display, felt, ivory keys, black keys. Each
 * layer composites a rounded rectangle over what is already there, so the order of the passes
 * decides what stays visible. Measurements are fractions of the icon's size, and below 48 pixels
 * the main edges are rounded to whole pixels.
 */
#include "tools/artgen/Icon.h"

#include "tools/artgen/Layout.h"
#include "tools/artgen/Shapes.h"

#include <algorithm>
#include <cmath>

namespace artgen {

Canvas drawIcon(int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    // The pixel footprint of an edge: one pixel, whatever the size.
    const float edge = 1.0f;
    // Small icons keep their edges on whole pixels.
    auto px = [size](float v) { return size < 48 ? std::round(v) : v; };
    const float inset = px(std::max(1.0f, s * 0.04f));
    const float tileLeft = inset, tileRight = s - inset;
    c.shade(0, 0, size, size, 4, [&](float x, float y) {
        float d = roundRect(x, y, tileLeft, tileLeft, tileRight, tileRight, s * 0.17f);
        // Dark lacquer, lit from the upper left as on the about picture.
        float glow = std::exp(-((x * x + y * y) / (s * s)) * 1.6f);
        return premul(mix(rgb(24, 22, 22), rgb(72, 64, 58), glow), coverage(d, edge));
    });

    // The display: the editor's green, with its near-black ink in a bar.
    const float displayLeft = px(s * 0.2f), displayRight = px(s * 0.8f);
    const float displayTop = px(s * 0.16f), displayBottom = px(s * 0.34f);
    c.shade(0, 0, size, size, 4, [&](float x, float y) {
        float d = roundRect(x, y, displayLeft, displayTop, displayRight, displayBottom, s * 0.03f);
        return premul(kDisplayGreen, coverage(d, edge));
    });
    // At 24 pixels the display is 4 rows high and the two margins take 3.36, leaving too little
    // for a bar.
    if (size >= 32) {
        const float inkTop = displayTop + s * 0.07f, inkBottom = displayBottom - s * 0.07f;
        c.shade(0, 0, size, size, 4, [&](float x, float y) {
            float d = roundRect(x, y, displayLeft + s * 0.07f, inkTop, displayRight - s * 0.2f,
                                inkBottom, s * 0.01f);
            return premul(rgb(18, 24, 8), coverage(d, edge));
        });
    }

    // Ivory keys under a strip of red felt; black keys after the first two.
    const int whites = size >= 32 ? 4 : 3;
    const float keysLeft = px(s * 0.17f), keysRight = px(s * 0.83f);
    const float feltTop = px(s * 0.42f), keysTop = px(s * 0.47f), keysBottom = px(s * 0.84f);
    const float gap = px(std::max(1.0f, s / 64.0f));
    // Adding one gap to the span lets the last key end at keysRight. At size 64 the span is 42.24
    // and the gap 1, so each step is 10.81.
    const float keyWidth = (keysRight - keysLeft + gap) / whites;
    c.shade(0, 0, size, size, 4, [&](float x, float y) {
        float d = roundRect(x, y, keysLeft, feltTop, keysRight, keysTop + 1.0f, 0.0f);
        return premul(rgb(120, 28, 30), coverage(d, edge));
    });
    for (int k = 0; k < whites; ++k) {
        const float left = px(keysLeft + k * keyWidth), right = px(left + keyWidth - gap);
        c.shade(0, 0, size, size, 4, [&](float x, float y) {
            float d = roundRect(x, y, left, keysTop, right, keysBottom, s * 0.025f);
            float t = (y - keysTop) / (keysBottom - keysTop);
            // The ivory is darkest under the felt and reaches full brightness 40 percent of the
            // way down.
            Colour ivory = mix(rgb(186, 180, 166), rgb(240, 235, 222), std::min(1.0f, t * 2.5f));
            return premul(ivory, coverage(d, edge));
        });
    }
    const float blackWidth = px(keyWidth * 0.56f);
    const float blackBottom = px(keysTop + (keysBottom - keysTop) * 0.6f);
    for (int k = 1; k <= 2; ++k) {
        // Middle of the gap between white keys k - 1 and k: at size 64 the first gap runs from
        // 20.69 to 21.69, centre 21.19.
        const float centre = keysLeft + k * keyWidth - gap * 0.5f;
        const float blackLeft = px(centre - blackWidth * 0.5f);
        c.shade(0, 0, size, size, 4, [&](float x, float y) {
            // Starts one pixel up, over the felt, so these must be drawn after felt and ivories.
            float d = roundRect(x, y, blackLeft, keysTop - 1.0f, blackLeft + blackWidth,
                                blackBottom, s * 0.015f);
            return premul(rgb(26, 24, 24), coverage(d, edge));
        });
    }
    return c;
}

} // namespace artgen
