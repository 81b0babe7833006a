// Per-frame voice sums of one render pass. Allocated with the engine, never in
// a render call.
#pragma once

#include "engine/Limits.h"

#include <array>

namespace quillora {

struct StretchBuffer {
    std::array<double, kMaxRenderStretch> left{};
    std::array<double, kMaxRenderStretch> right{};
};

} // namespace quillora
