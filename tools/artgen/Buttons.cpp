#include "tools/artgen/Buttons.h"

#include "tools/artgen/Layout.h"
#include "tools/artgen/Shapes.h"

namespace artgen {

namespace {

// Ink of the display: near-black with a trace of the green, like LCD segments.
const Colour kInk = rgb(18, 24, 8);

// A pressed or highlighted key: an inverted rounded plate on the display.
void plate(Canvas& c, int top) {
    c.shade(0, top, kButtonSize, top + kButtonSize, 4, [&](float x, float y) {
        float d =
            roundRect(x, y, 0.5f, top + 0.5f, kButtonSize - 0.5f, top + kButtonSize - 0.5f, 2.5f);
        return premul(kInk, coverage(d, 0.25f));
    });
}

void fillGreen(Canvas& c) {
    c.fill(kDisplayGreen);
}

void arrow(Canvas& c, int top, bool next, Colour colour) {
    // Pointing right for next; the mirror image for previous.
    float tip = next ? 11.5f : 4.5f, back = next ? 5.0f : 11.0f;
    Vec2 a{back, top + 3.5f}, b{back, top + 12.5f}, t{tip, top + 8.0f};
    c.shade(0, top, kButtonSize, top + kButtonSize, 4, [&](float x, float y) {
        return premul(colour, coverage(triangle(x, y, a, b, t), 0.25f));
    });
}

} // namespace

Canvas drawMenuButton(bool active) {
    Canvas c(kButtonSize, kButtonSize);
    fillGreen(c);
    Colour ink = kInk;
    if (active) {
        plate(c, 0);
        ink = kDisplayGreen;
    } else {
        // Square frame, one pixel wide on whole pixels so it stays crisp.
        for (int i = 1; i < 15; ++i) {
            c.over(i, 1, ink, 1.0f);
            c.over(i, 14, ink, 1.0f);
            c.over(1, i, ink, 1.0f);
            c.over(14, i, ink, 1.0f);
        }
    }
    // Three bars.
    for (int bar = 0; bar < 3; ++bar) {
        for (int y = 4 + bar * 3; y < 6 + bar * 3; ++y) {
            for (int x = 4; x < 12; ++x) {
                c.over(x, y, ink, 1.0f);
            }
        }
    }
    return c;
}

Canvas drawStepButton(bool next) {
    Canvas c(kButtonSize, 2 * kButtonSize);
    fillGreen(c);
    arrow(c, 0, next, kInk);
    plate(c, kButtonSize);
    arrow(c, kButtonSize, next, kDisplayGreen);
    return c;
}

} // namespace artgen
