#include "tools/artgen/Buttons.h"

#include "tools/artgen/Layout.h"
#include "tools/artgen/Shapes.h"

namespace artgen {

namespace {

// Ink of the display: near-black with a trace of the green, like LCD segments.
const Colour kInk = rgb(18, 24, 8);

// A held key: the square the menu symbol is drawn in, filled, so both kinds of
// button light up alike.
void plate(Canvas& c, int top) {
    for (int y = 1; y < kButtonSize - 1; ++y) {
        for (int x = 1; x < kButtonSize - 1; ++x) {
            c.over(x, top + y, kInk, 1.0f);
        }
    }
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
    // Square frame, one pixel wide on whole pixels so it stays crisp;
    // highlighted, the square is filled and the bars show in the green.
    Colour bars = kInk;
    if (active) {
        plate(c, 0);
        bars = kDisplayGreen;
    }
    for (int i = 1; i < 15; ++i) {
        c.over(i, 1, kInk, 1.0f);
        c.over(i, 14, kInk, 1.0f);
        c.over(1, i, kInk, 1.0f);
        c.over(14, i, kInk, 1.0f);
    }
    // Three bars.
    for (int bar = 0; bar < 3; ++bar) {
        for (int y = 4 + bar * 3; y < 6 + bar * 3; ++y) {
            for (int x = 4; x < 12; ++x) {
                c.over(x, y, bars, 1.0f);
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
