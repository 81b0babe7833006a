#include "tools/artgen/Panel.h"

#include "tools/artgen/Layout.h"
#include "tools/artgen/Lighting.h"
#include "tools/artgen/Noise.h"
#include "tools/artgen/PanelHardware.h"
#include "tools/artgen/Shapes.h"

#include <cmath>
#include <numbers>

namespace artgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

const Colour kPanelTop = rgb(226, 223, 215);
const Colour kPanelBottom = rgb(204, 201, 193);
const Colour kInk = rgb(58, 56, 53);
const Colour kEtchShadow = rgb(0, 0, 0, 0.30f);
const Colour kEtchLight = rgb(255, 255, 255, 0.65f);

void drawPanel(Canvas& c) {
    c.shade(0, 0, c.width(), c.height(), 1, [](float x, float y) {
        float t = y / kPanelHeight;
        Colour col = mix(kPanelTop, kPanelBottom, t);
        // A faint sheen from the upper left.
        float sheen = 0.018f * (1.0f - x / kPanelWidth) * (1.0f - t);
        // Matte powder-coat grain.
        float grain = (lattice(static_cast<int>(x), static_cast<int>(y), 3u) - 0.5f) * 0.012f +
                      (valueNoise(x * 0.08f, y * 0.08f, 4u) - 0.5f) * 0.010f;
        col = scaled(col, 1.0f + sheen + grain);
        return premul(col);
    });
    // Edges of the sheet: lit along the top, shaded along the bottom.
    for (int x = 0; x < c.width(); ++x) {
        c.over(x, 0, rgb(255, 255, 255), 0.55f);
        c.over(x, 1, rgb(255, 255, 255), 0.2f);
        c.over(x, c.height() - 1, rgb(0, 0, 0), 0.35f);
        c.over(x, c.height() - 2, rgb(0, 0, 0), 0.12f);
    }
}

// A printed caption, with the faint light edge of silk-screen ink below it.
void caption(Canvas& c, const Font& font, std::string_view text, float cx, float baseline,
             float size, float tracking, Colour ink = kInk) {
    TextStyle light{size, tracking, rgb(255, 255, 255, 0.55f)};
    font.draw(c, text, cx, baseline + 1.0f, light, Align::Centre);
    TextStyle style{size, tracking, ink};
    font.draw(c, text, cx, baseline, style, Align::Centre);
}

// An etched rule: a dark line with a light line under it.
void rule(Canvas& c, float x0, float x1, float y) {
    c.shade(static_cast<int>(x0) - 1, static_cast<int>(y) - 1, static_cast<int>(x1) + 2,
            static_cast<int>(y) + 3, 1, [&](float x, float py) {
                float fade = std::clamp(std::min(x - x0, x1 - x) / 6.0f, 0.0f, 1.0f);
                float d = std::fabs(py - (y + 0.5f));
                float dl = std::fabs(py - (y + 1.5f));
                return overOf(premul(kEtchShadow, coverage(d - 0.5f) * fade),
                              premul(kEtchLight, coverage(dl - 0.5f) * fade));
            });
}

void groupCaption(Canvas& c, const Font& font, const Group& g) {
    const Rect& first = kKnobs[g.firstKnob].rect;
    const Rect& last = kKnobs[g.lastKnob].rect;
    float x0 = first.left - 8.0f, x1 = last.right + 8.0f;
    float cx = (x0 + x1) * 0.5f;
    float baseline = first.top - 14.0f;
    TextStyle style{10.5f, 2.2f, kInk};
    float half = font.width(g.caption, style) * 0.5f + 8.0f;
    float y = baseline - font.capHeight(style.size) * 0.5f - 0.5f;
    rule(c, x0, cx - half, y);
    rule(c, cx + half, x1, y);
    caption(c, font, g.caption, cx, baseline, style.size, style.tracking);
}

// Scale around a knob: eleven ticks over the knob's sweep.
void knobScale(Canvas& c, const Rect& r) {
    float cx = r.centreX(), cy = r.centreY();
    for (int i = 0; i <= 10; ++i) {
        float deg = knobAngleDegrees(i * 10);
        float a = (deg - 90.0f) * kPi / 180.0f;
        float ca = std::cos(a), sa = std::sin(a);
        bool major = i == 0 || i == 5 || i == 10;
        float r0 = 25.5f, r1 = major ? 30.0f : 28.5f;
        Vec2 p0{cx + ca * r0, cy + sa * r0}, p1{cx + ca * r1, cy + sa * r1};
        c.shade(r.left - 2, r.top - 2, r.right + 2, r.bottom + 2, 3, [&](float x, float y) {
            float d = capsule(x, y, p0, p1, major ? 0.75f : 0.6f);
            return premul(kInk, coverage(d, 0.34f) * 0.85f);
        });
    }
}

} // namespace

Canvas drawBackground(const Fonts& fonts) {
    Canvas c(kPanelWidth, kPanelHeight);
    drawPanel(c);
    drawCheek(c, 0, true);
    drawCheek(c, kPanelWidth - kCheekWidth, false);
    for (float x : {kCheekWidth + 12.0f, kPanelWidth - kCheekWidth - 12.0f}) {
        drawScrew(c, x, 14.0f);
        drawScrew(c, x, kPanelHeight - 14.0f);
    }

    // Title: the maker's mark above, the instrument's name over the display.
    caption(c, fonts.bold, "QUILLORA", kTitleCentreX, 40.0f, 24.0f, 6.0f, rgb(48, 46, 44));
    float titleSize = 11.0f;
    caption(c, fonts.bold, "ELECTRIC PIANO", kTitleCentreX,
            kTitleCentreY + fonts.bold.capHeight(titleSize) * 0.5f, titleSize, 3.0f,
            rgb(150, 58, 36));

    for (const Group& g : kGroups) {
        groupCaption(c, fonts.bold, g);
    }
    for (const KnobPlace& k : kKnobs) {
        knobScale(c, k.rect);
        // Above where the knob's value box opens, so the two read together.
        caption(c, fonts.bold, k.caption, k.rect.centreX(), k.rect.bottom + 10.0f, 9.0f, 1.2f);
    }
    drawDisplayWindow(c);
    // The maker's mark along the bottom edge, under the panel's centre line.
    caption(c, fonts.bold, "HARROWMERE", kTitleCentreX, kPanelHeight - 16.0f, 8.5f, 3.2f,
            rgb(118, 114, 108));
    return c;
}

} // namespace artgen
