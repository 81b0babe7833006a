#include "tools/artgen/PanelHardware.h"

#include "tools/artgen/Layout.h"
#include "tools/artgen/Lighting.h"
#include "tools/artgen/Noise.h"
#include "tools/artgen/Shapes.h"

#include <cmath>
#include <numbers>

namespace artgen {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
} // namespace

// Walnut cheek with long wandering grain, rounded over at its outer edge and
// chamfered at the inner one.
void drawCheek(Canvas& c, int x0, bool left) {
    int x1 = x0 + kCheekWidth;
    c.shade(x0, 0, x1, c.height(), 3, [&](float x, float y) {
        float fromOuter = left ? x - x0 : x1 - x; // pixels from the outer edge
        float fromInner = left ? x1 - x : x - x0;
        float out = left ? -1.0f : 1.0f; // outward along x
        float nx = 0.0f;
        if (fromOuter < 7.0f) {
            float t = 1.0f - fromOuter / 7.0f;
            nx = out * t * t * 1.6f;
        } else if (fromInner < 2.0f) {
            nx = -out * 0.8f;
        }
        Vec3 n = normalised({nx, 0.0f, 1.0f});
        float w = x + 9.0f * valueNoise(x * 0.045f, y * 0.0035f, 21u) +
                  2.2f * valueNoise(x * 0.2f, y * 0.018f, 22u);
        float band = 0.5f + 0.5f * std::sin(w * 2.0f * kPi / 4.3f);
        band = band * band * band;
        float figure = valueNoise(x * 0.08f, y * 0.01f, 24u);
        float pores = valueNoise(x * 1.4f, y * 0.12f, 23u);
        Colour wood = mix(rgb(138, 84, 48), rgb(96, 54, 30), figure * 0.8f);
        wood = mix(wood, rgb(58, 30, 16), band * 0.55f);
        wood = mix(wood, rgb(48, 24, 12), std::max(0.0f, pores - 0.72f) * 1.6f);
        float light = 0.42f + 0.72f * diffuse(n);
        wood = scaled(wood, light);
        // Satin lacquer: a soft sheen where the rounding faces the light.
        wood = mix(wood, rgb(255, 238, 218), specular(n, 14.0f) * 0.16f);
        return premul(wood);
    });
    // The cheek throws a narrow shadow onto the panel beside it.
    int inner = left ? x1 : x0 - 1;
    int step = left ? 1 : -1;
    for (int y = 0; y < c.height(); ++y) {
        for (int i = 0; i < 5; ++i) {
            float k = (left ? 0.30f : 0.16f) * std::exp(-i * 0.7f);
            c.over(inner + step * i, y, rgb(0, 0, 0), k);
        }
        c.over(left ? x1 - 1 : x0, y, rgb(0, 0, 0), 0.5f);
    }
}

void drawDisplayWindow(Canvas& c) {
    const Rect d{kDisplay.left - kDisplayGlassMargin, kDisplay.top,
                 kDisplay.right + kDisplayGlassMargin, kDisplay.bottom};
    const float cut = 7.0f, radius = 6.0f;
    auto outer = [&](float x, float y) {
        return roundRect(x, y, d.left - cut, d.top - cut, d.right + cut, d.bottom + cut, radius);
    };
    c.shade(d.left - 10, d.top - 10, d.right + 10, d.bottom + 10, 3, [&](float x, float y) {
        float o = outer(x, y);
        // The panel's edge round the cut: lit below and to the right, shaded
        // above and to the left where it falls away from the light.
        float gx = outer(x + 0.25f, y) - outer(x - 0.25f, y);
        float gy = outer(x, y + 0.25f) - outer(x, y - 0.25f);
        float gl = std::max(length(gx, gy), 1e-6f);
        gx /= gl;
        gy /= gl;
        float facing = -(gx * kLight.x + gy * kLight.y); // > 0 where the edge faces the light
        float rim = coverage(std::fabs(o - 0.75f) - 0.75f, 0.34f);
        Premul edge = facing > 0 ? premul(rgb(255, 255, 255), rim * facing * 0.75f)
                                 : premul(rgb(0, 0, 0), rim * -facing * 0.28f);
        // Bezel wall sloping down to the glass; its normal leans inwards.
        Vec3 n = normalised({-gx * 0.9f, -gy * 0.9f, 0.55f});
        Colour wall = scaled(rgb(40, 41, 42), 0.35f + 0.95f * diffuse(n));
        wall = mix(wall, rgb(255, 255, 255), specular(n, 24.0f) * 0.12f);
        return overOf(premul(wall, coverage(o, 0.34f)), edge);
    });
    // Glass shadow along the top and left just outside the flat interior.
    for (int x = d.left - 2; x < d.right + 2; ++x) {
        for (int y = d.top - 2; y < d.bottom + 2; ++y) {
            bool inside = x >= d.left && x < d.right && y >= d.top && y < d.bottom;
            if (inside) {
                c.at(x, y) = premul(kDisplayGreen);
                continue;
            }
            c.at(x, y) = premul(scaled(kDisplayGreen, y < d.top || x < d.left ? 0.55f : 0.8f));
        }
    }
}

// A countersunk cross-head screw holding the panel.
void drawScrew(Canvas& c, float cx, float cy) {
    const float r = 4.5f;
    Mask m(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            m.at(x, y) = coverage(circle(x + 0.5f, y + 0.5f, 8.0f, 8.0f, r + 0.6f));
        }
    }
    m.blur(0.8f);
    paintMask(c, m, static_cast<int>(cx) - 7, static_cast<int>(cy) - 7, rgb(0, 0, 0, 0.35f));
    c.shade(static_cast<int>(cx) - 7, static_cast<int>(cy) - 7, static_cast<int>(cx) + 8,
            static_cast<int>(cy) + 8, 4, [&](float x, float y) {
                float dx = x - cx, dy = y - cy;
                float d = length(dx, dy);
                float k = std::min(d / r, 1.0f);
                // Domed head: the normal leans outwards towards the rim.
                Vec3 n = normalised({dx / r * 0.8f * k, dy / r * 0.8f * k, 1.0f});
                Colour metal = scaled(rgb(176, 174, 170), 0.45f + 0.7f * diffuse(n));
                metal = mix(metal, rgb(255, 255, 255), specular(n, 20.0f) * 0.45f);
                // The cross, cut at 45 degrees to look turned home.
                float u = (dx + dy) * 0.7071f, v = (dx - dy) * 0.7071f;
                float slot = std::min(std::max(std::fabs(u) - 0.7f, std::fabs(v) - 3.0f),
                                      std::max(std::fabs(v) - 0.7f, std::fabs(u) - 3.0f));
                metal = mix(metal, rgb(40, 38, 36), coverage(slot, 0.25f) * 0.85f);
                return premul(metal, coverage(circle(x, y, cx, cy, r), 0.25f));
            });
}

} // namespace artgen
