#include "tools/artgen/KnobStrip.h"

#include "tools/artgen/Layout.h"
#include "tools/artgen/Lighting.h"
#include "tools/artgen/Noise.h"
#include "tools/artgen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {

namespace {

constexpr float kCentre = kKnobSize * 0.5f;
constexpr float kSkirtRadius = 22.0f; // outer edge of the fluted body
constexpr float kTopRadius = 18.0f;   // where the sloped side meets the top
constexpr float kCapRadius = 13.0f;   // brushed metal insert
constexpr int kFlutes = 28;
constexpr float kPi = std::numbers::pi_v<float>;

const Colour kBody = rgb(34, 34, 37);
const Colour kLine = rgb(244, 240, 228);

// Soft shadow cast down and to the right, the same for every frame.
Canvas castShadow() {
    Mask mask(kKnobSize, kKnobSize);
    auto addDisc = [&](float dx, float dy, float r, float strength, float sigma) {
        Mask m(kKnobSize, kKnobSize);
        for (int y = 0; y < kKnobSize; ++y) {
            for (int x = 0; x < kKnobSize; ++x) {
                m.at(x, y) = coverage(circle(x + 0.5f, y + 0.5f, kCentre + dx, kCentre + dy, r));
            }
        }
        m.blur(sigma);
        for (int y = 0; y < kKnobSize; ++y) {
            for (int x = 0; x < kKnobSize; ++x) {
                mask.at(x, y) = std::min(1.0f, mask.at(x, y) + m.at(x, y) * strength);
            }
        }
    };
    addDisc(2.0f, 3.0f, kSkirtRadius, 0.42f, 2.6f); // the spread shadow
    addDisc(0.6f, 1.0f, kSkirtRadius, 0.35f, 0.9f); // contact darkening at the edge
    Canvas out(kKnobSize, kKnobSize);
    paintMask(out, mask, 0, 0, rgb(0, 0, 0));
    return out;
}

// Fine concentric rings of a turned metal cap, by radius.
float brushing(float r) {
    return valueNoise(r * 7.0f, 0.5f, 11u) * 0.6f + valueNoise(r * 23.0f, 3.5f, 12u) * 0.4f;
}

Premul knobSample(float px, float py, float angle) {
    float dx = px - kCentre, dy = py - kCentre;
    float r = length(dx, dy);
    if (r > kSkirtRadius + 1.0f) {
        return {};
    }
    float phi = std::atan2(dy, dx);       // screen angle of this point
    float turned = phi - angle;           // angle on the knob's own surface
    float ux = r > 1e-4f ? dx / r : 0.0f; // outward direction
    float uy = r > 1e-4f ? dy / r : 0.0f;

    // Fluted outline: grooves cut the rim a little inwards.
    float flute = 0.5f + 0.5f * std::cos(kFlutes * turned);
    float rim = kSkirtRadius - 0.7f * flute * flute;
    float edge = coverage(r - rim, 0.35f); // samples are sub-pixel: keep the edge crisp
    if (edge <= 0.0f) {
        return {};
    }

    Colour c;
    if (r > kTopRadius) {
        // Sloped, fluted side: the normal leans outwards and swings with the flutes.
        float slope = 0.78f;
        float swing = 0.55f * std::sin(kFlutes * turned);
        Vec3 n = normalised({ux * slope - uy * swing, uy * slope + ux * swing, 0.62f});
        float light = 0.22f + 1.05f * diffuse(n);
        c = scaled(kBody, light);
        float s = specular(n, 28.0f) * 0.32f;
        c = mix(c, rgb(255, 255, 255), s);
        // Towards the rim the side turns away and darkens.
        c = scaled(c, 1.0f - 0.25f * std::clamp((r - kTopRadius) / (kSkirtRadius - kTopRadius),
                                                0.0f, 1.0f));
    } else if (r > kCapRadius + 0.8f) {
        // Flat top ring with a soft roll-off at its outer edge.
        float roll = std::clamp((r - (kTopRadius - 1.2f)) / 1.2f, 0.0f, 1.0f);
        Vec3 n = normalised({ux * roll * 0.8f, uy * roll * 0.8f, 1.0f});
        c = scaled(kBody, 0.30f + 0.95f * diffuse(n));
        c = mix(c, rgb(255, 255, 255), specular(n, 40.0f) * 0.18f);
    } else if (r > kCapRadius) {
        // Chamfer of the metal insert: bright towards the light, dark away.
        Vec3 n = normalised({ux * 0.9f, uy * 0.9f, 0.45f});
        float l = 0.25f + 0.85f * diffuse(n);
        c = scaled(rgb(200, 200, 204), l);
    } else {
        // Turned aluminium: the highlight lies along the light's azimuth.
        float a = phi - lightAzimuth();
        float streak = std::pow(std::fabs(std::cos(a)), 6.0f);
        float towards = 0.5f + 0.5f * std::cos(a);
        float v = 0.60f + 0.30f * streak * (0.55f + 0.45f * towards) + 0.06f * (brushing(r) - 0.5f);
        v -= 0.10f * (r / kCapRadius) * (r / kCapRadius) * (1.0f - towards);
        c = {v, v, std::min(1.0f, v * 1.012f)}; // a trace of blue, as polished aluminium has
    }

    // The pointer: a cream line across the black top ring and sloped side,
    // an engraved dark groove on the metal insert.
    float ca = std::cos(angle), sa = std::sin(angle);
    auto along = [&](float from, float to, float half) {
        return capsule(px, py, {kCentre + ca * from, kCentre + sa * from},
                       {kCentre + ca * to, kCentre + sa * to}, half);
    };
    if (r > kCapRadius + 0.8f) {
        float d = along(kCapRadius + 1.9f, kSkirtRadius - 1.0f, 1.2f);
        float m = coverage(d, 0.35f);
        c = mix(c, kLine, m * (r > kTopRadius ? 0.9f : 1.0f));
    } else if (r < kCapRadius) {
        float d = along(3.5f, kCapRadius - 1.5f, 0.9f);
        float m = coverage(d, 0.35f);
        // The groove's cut edges catch a little light.
        float lit = coverage(along(3.5f, kCapRadius - 1.5f, 1.3f), 0.35f) - m;
        c = mix(c, rgb(40, 40, 44), m * 0.9f);
        c = mix(c, rgb(250, 250, 250), std::max(0.0f, lit) * 0.25f);
    }
    return premul(c, edge);
}

} // namespace

Canvas drawKnobFrame(float angleDegrees) {
    // Screen angle of the pointer: 0 degrees (twelve o'clock) points up.
    float angle = (angleDegrees - 90.0f) * kPi / 180.0f;
    Canvas frame = castShadow();
    frame.shade(0, 0, kKnobSize, kKnobSize, 4,
                [&](float x, float y) { return knobSample(x, y, angle); });
    return frame;
}

Canvas drawKnobStrip() {
    Canvas strip(kKnobSize, kKnobSize * kKnobFrames);
    for (int i = 0; i < kKnobFrames; ++i) {
        strip.draw(drawKnobFrame(knobAngleDegrees(i)), 0, i * kKnobSize);
    }
    return strip;
}

} // namespace artgen
