// artgen's drawing surface: premultiplied float RGBA with "over" compositing,
// shaded area fills with supersampling, and the blur used for soft shadows.
// Owns pixels only; knows nothing of pictures, fonts or files.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

// Straight (not premultiplied) colour, components 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

constexpr Colour rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Colour mix(Colour a, Colour b, float t);
Colour scaled(Colour c, float factor); // brightness, alpha kept

struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Premul premul(Colour c, float coverage = 1.0f) {
    float a = c.a * coverage;
    return {c.r * a, c.g * a, c.b * a, a};
}

// `top` composited over `bottom`.
inline Premul overOf(Premul top, Premul bottom) {
    float k = 1.0f - top.a;
    return {top.r + bottom.r * k, top.g + bottom.g * k, top.b + bottom.b * k, top.a + bottom.a * k};
}

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    Premul& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const Premul& at(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * width_ + x];
    }

    void fill(Colour c);
    void over(int x, int y, Premul src);
    void over(int x, int y, Colour c, float coverage) { over(x, y, premul(c, coverage)); }

    // Composites `sample(px, py)` (premultiplied, at pixel-space points) over the
    // box [x0, x1) x [y0, y1), averaging n x n samples per pixel.
    template <class Sample>
    void shade(int x0, int y0, int x1, int y1, int n, Sample&& sample) {
        clip(x0, y0, x1, y1);
        const float inv = 1.0f / static_cast<float>(n * n);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Premul sum;
                for (int sy = 0; sy < n; ++sy) {
                    for (int sx = 0; sx < n; ++sx) {
                        Premul s = sample(x + (sx + 0.5f) / n, y + (sy + 0.5f) / n);
                        sum.r += s.r;
                        sum.g += s.g;
                        sum.b += s.b;
                        sum.a += s.a;
                    }
                }
                over(x, y, {sum.r * inv, sum.g * inv, sum.b * inv, sum.a * inv});
            }
        }
    }

    // Places `src` with its top-left corner at (x, y).
    void draw(const Canvas& src, int x, int y, float opacity = 1.0f);

    // 8-bit straight RGBA, rows top to bottom.
    std::vector<std::uint8_t> toRgba8() const;

private:
    void clip(int& x0, int& y0, int& x1, int& y1) const;

    int width_;
    int height_;
    std::vector<Premul> pixels_;
};

// A single-channel mask (coverage 0..1), for shadows and glows.
class Mask {
public:
    Mask(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    float& at(int x, int y) { return values_[static_cast<std::size_t>(y) * width_ + x]; }
    float at(int x, int y) const { return values_[static_cast<std::size_t>(y) * width_ + x]; }
    float sampleOr0(int x, int y) const;

    // Approximates a Gaussian of the given standard deviation with three box passes.
    void blur(float sigma);

private:
    void boxPass(int radius, bool horizontal);

    int width_;
    int height_;
    std::vector<float> values_;
};

// Composites `colour` through `mask`, the mask's (0, 0) placed at (x, y).
void paintMask(Canvas& canvas, const Mask& mask, int x, int y, Colour colour);

} // namespace artgen
