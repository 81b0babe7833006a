// Which face and size text is drawn in. The kit has one family, Liberation
// Sans (metric-compatible with Arial), plain and bold; size is the em height
// in pixels, as Arial 12 on Windows.
#pragma once

namespace gui {

struct CFontDesc {
    float size = 12.0f;
    bool bold = false;

    constexpr bool operator==(const CFontDesc&) const = default;
};

inline constexpr CFontDesc kNormalFont{12.0f, false};

} // namespace gui
