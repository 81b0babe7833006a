// A frame-major renderer written straight from the block and frame procedures:
// for each frame, every voice in turn, then treble, LFO and gain. Slow and
// plain on purpose: the oracle that the engine's production renderer must
// match bit for bit. Shares only playNote with the engine.
#pragma once

#include "engine/EngineState.h"

#include <cstdint>

namespace quillora::test {

// What the reference met on its way, for tests that must show a path was taken.
struct ReferenceTrace {
    long overdriveClamps = 0; // samples where the driven value fell below -level
};

// Same contract as EngineState::render (call update first).
void referenceRender(EngineState& engine, const Program& program, float* left, float* right,
                     std::int32_t n, ReferenceTrace* trace = nullptr);
void referenceRender(EngineState& engine, const Program& program, double* left, double* right,
                     std::int32_t n, ReferenceTrace* trace = nullptr);

} // namespace quillora::test
