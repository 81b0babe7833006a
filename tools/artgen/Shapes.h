// Signed distances (negative inside, in pixels) of the shapes the pictures are
// made of, and the coverage of a pixel-wide footprint at such a distance.
// Pure functions; no drawing.
#pragma once

#include <algorithm>
#include <cmath>

namespace artgen {

struct Vec2 {
    float x = 0, y = 0;
};

inline float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Coverage of a pixel (footprint `width` wide) by the inside of a shape.
inline float coverage(float distance, float width = 1.0f) {
    return std::clamp(0.5f - distance / width, 0.0f, 1.0f);
}

inline float circle(float x, float y, float cx, float cy, float r) {
    return length(x - cx, y - cy) - r;
}

// Rectangle [left, right) x [top, bottom) with rounded corners of `radius`.
inline float roundRect(float x, float y, float left, float top, float right, float bottom,
                       float radius) {
    float cx = (left + right) * 0.5f, cy = (top + bottom) * 0.5f;
    float hx = (right - left) * 0.5f - radius, hy = (bottom - top) * 0.5f - radius;
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float outside = length(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Segment from a to b thickened to `halfWidth` (round caps).
inline float capsule(float x, float y, Vec2 a, Vec2 b, float halfWidth) {
    float px = x - a.x, py = y - a.y, dx = b.x - a.x, dy = b.y - a.y;
    float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return length(px - dx * h, py - dy * h) - halfWidth;
}

// Triangle with corners a, b, c (any winding).
inline float triangle(float x, float y, Vec2 a, Vec2 b, Vec2 c) {
    auto edge = [&](Vec2 p, Vec2 q, float& dist, float& side) {
        float ex = q.x - p.x, ey = q.y - p.y, wx = x - p.x, wy = y - p.y;
        float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        dist = std::min(dist, length(wx - ex * h, wy - ey * h));
        side = ex * wy - ey * wx;
    };
    float d = 1e9f, s0 = 0, s1 = 0, s2 = 0;
    edge(a, b, d, s0);
    edge(b, c, d, s1);
    edge(c, a, d, s2);
    bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    return inside ? -d : d;
}

} // namespace artgen
