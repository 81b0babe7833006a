// Per-frame voice sums of one render pass. Allocated with the engine, never in
// a render call.
#pragma once

#include "engine/Limits.h"

#include <array>

namespace quillora {

// Left and right of frame f at 2f and 2f + 1.
struct StretchBuffer {
    std::array<double, 2 * kMaxRenderStretch> sums{};
};

} // namespace quillora
