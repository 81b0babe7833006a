/*
 * Stores and composites float pixels, then turns them into bytes. Colours are premultiplied on the
 * way in, so blending is one multiply and add per component, and toRgba8 divides alpha out again
 * at the end. Masks hold coverage alone: they are filled and blurred separately, then paintMask
 * blends a colour through them using the same bounds-checked over as other drawing.
 */
#include "tools/artgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace artgen {

Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Colour scaled(Colour c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

// Replaces every pixel, alpha included; nothing underneath shows through a translucent colour.
void Canvas::fill(Colour c) {
    std::fill(pixels_.begin(), pixels_.end(), premul(c));
}

void Canvas::over(int x, int y, Premul s) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    Premul& d = at(x, y);
    // The share of the old pixel that stays visible. White at alpha 0.5 is stored as 0.5 in each
    // component, so over opaque black it gives 0.5 grey with alpha 1.
    float k = 1.0f - s.a;
    d.r = s.r + d.r * k;
    d.g = s.g + d.g * k;
    d.b = s.b + d.b * k;
    d.a = s.a + d.a * k;
}

// A box wholly outside the canvas comes out with its end at or before its start, so loops over it
// do not run.
void Canvas::clip(int& x0, int& y0, int& x1, int& y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
}

void Canvas::draw(const Canvas& src, int x, int y, float opacity) {
    for (int sy = 0; sy < src.height(); ++sy) {
        for (int sx = 0; sx < src.width(); ++sx) {
            Premul p = src.at(sx, sy);
            // Opacity scales colour as well as alpha, because the components are already
            // multiplied by alpha.
            over(x + sx, y + sy, {p.r * opacity, p.g * opacity, p.b * opacity, p.a * opacity});
        }
    }
}

std::vector<std::uint8_t> Canvas::toRgba8() const {
    std::vector<std::uint8_t> out(pixels_.size() * 4);
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Premul& p = pixels_[i];
        std::uint8_t a = byte(p.a);
        out[i * 4 + 3] = a;
        if (a == 0) {
            continue; // fully transparent pixels carry no colour
        }
        // Undoes the premultiplication: red 0.25 at alpha 0.5 becomes 0.5, stored as 128. The skip
        // above also keeps a zero alpha out of the division.
        out[i * 4 + 0] = byte(p.r / p.a);
        out[i * 4 + 1] = byte(p.g / p.a);
        out[i * 4 + 2] = byte(p.b / p.a);
    }
    return out;
}

Mask::Mask(int width, int height)
    : width_(width), height_(height), values_(static_cast<std::size_t>(width) * height) {}

float Mask::sampleOr0(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0.0f;
    }
    return at(x, y);
}

void Mask::boxPass(int radius, bool horizontal) {
    if (radius <= 0) {
        return;
    }
    int length = horizontal ? width_ : height_;
    int lines = horizontal ? height_ : width_;
    // The pass writes back in place, so the sum must read the old values from this copy.
    std::vector<float> line(static_cast<std::size_t>(length));
    float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto ref = [&](int i) -> float& { return horizontal ? at(i, l) : at(l, i); };
        for (int i = 0; i < length; ++i) {
            line[static_cast<std::size_t>(i)] = ref(i);
        }
        // Running sum over a zero-padded line: the blur spreads beyond nothing.
        double sum = 0.0;
        for (int i = -radius; i <= radius; ++i) {
            if (i >= 0 && i < length) {
                sum += line[static_cast<std::size_t>(i)];
            }
        }
        for (int i = 0; i < length; ++i) {
            // Divides by the full window width even near the ends, so coverage fades at the mask's
            // border.
            ref(i) = static_cast<float>(sum) * norm;
            int leaving = i - radius;
            int entering = i + radius + 1;
            if (leaving >= 0) {
                sum -= line[static_cast<std::size_t>(leaving)];
            }
            if (entering < length) {
                sum += line[static_cast<std::size_t>(entering)];
            }
        }
    }
}

// Three boxes of radius r have a combined variance of r * r + r; solving that for sigma squared
// gives the radius. Sigma 2.6 yields 2.15, rounded to 2. Below about 0.87 the radius is 0 and the
// mask stays unchanged.
void Mask::blur(float sigma) {
    // Three box passes of this width give a Gaussian of about `sigma`.
    int radius =
        static_cast<int>(std::lround((std::sqrt(4.0f * sigma * sigma + 1.0f) - 1.0f) * 0.5f));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(radius, true);
        boxPass(radius, false);
    }
}

void paintMask(Canvas& canvas, const Mask& mask, int x, int y, Colour colour) {
    for (int my = 0; my < mask.height(); ++my) {
        for (int mx = 0; mx < mask.width(); ++mx) {
            float m = mask.at(mx, my);
            if (m > 0.0f) {
                canvas.over(x + mx, y + my, colour, m);
            }
        }
    }
}

} // namespace artgen
