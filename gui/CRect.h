// A rectangle of pixels (left, top, right, bottom), right and bottom one past
// the last pixel, as the plug-in's layout tables give them.
#pragma once

#include "gui/CPoint.h"
#include "gui/PlatformWindow.h"

#include <algorithm>

namespace gui {

struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool pointInside(const CPoint& p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr bool intersects(const CRect& r) const {
        return !isEmpty() && !r.isEmpty() && left < r.right && r.left < right && top < r.bottom &&
               r.top < bottom;
    }
    // The common part; empty (all zero) when there is none.
    constexpr CRect intersection(const CRect& r) const {
        CRect c{std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                std::min(bottom, r.bottom)};
        return c.isEmpty() ? CRect{} : c;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    constexpr CRect unite(const CRect& r) const {
        if (isEmpty())
            return r;
        if (r.isEmpty())
            return *this;
        return {std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                std::max(bottom, r.bottom)};
    }
    constexpr CRect offset(int dx, int dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    constexpr CRect inset(int dx, int dy) const {
        return {left + dx, top + dy, right - dx, bottom - dy};
    }
    constexpr CPoint topLeft() const { return {left, top}; }
    constexpr CPoint centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
    constexpr PlatformRect toPlatform() const { return {left, top, right, bottom}; }
    static constexpr CRect fromPlatform(const PlatformRect& r) {
        return {r.left, r.top, r.right, r.bottom};
    }
    constexpr bool operator==(const CRect&) const = default;
};

} // namespace gui
