// A pixel position in frame coordinates (origin top left, y grows downwards).
#pragma once

namespace gui {

struct CPoint {
    int x = 0, y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}
    constexpr CPoint offset(int dx, int dy) const { return {x + dx, y + dy}; }
    constexpr bool operator==(const CPoint&) const = default;
};

} // namespace gui
