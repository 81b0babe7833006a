// The production renderer against the frame-major reference, block by block:
// the same output bits and the same engine state after every block.
#pragma once

#include "support/EngineHarness.h"
#include "support/ReferenceRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace quillora::test {

// Bitwise: compare representations so that even a zero's sign counts.
template <typename T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

inline void expectSameSmoother(const Smoother& a, const Smoother& b) {
    ASSERT_TRUE(sameBits(a.value, b.value)) << a.value << " vs " << b.value;
    ASSERT_EQ(a.snap, b.snap);
}

// Everything a render carries over to the next block.
inline void expectSameState(const EngineState& a, const EngineState& b) {
    ASSERT_EQ(a.activeVoices, b.activeVoices);
    for (int i = 0; i < a.activeVoices; ++i) {
        ASSERT_EQ(a.voices[i].position, b.voices[i].position) << "voice " << i;
        ASSERT_EQ(a.voices[i].fraction, b.voices[i].fraction) << "voice " << i;
        ASSERT_TRUE(sameBits(a.voices[i].level, b.voices[i].level)) << "voice " << i;
    }
    ASSERT_TRUE(sameBits(a.lfoSin, b.lfoSin) && sameBits(a.lfoCos, b.lfoCos));
    ASSERT_TRUE(sameBits(a.trebleLowLeft, b.trebleLowLeft));
    ASSERT_TRUE(sameBits(a.trebleLowRight, b.trebleLowRight));
    expectSameSmoother(*a.trebleSmoother, *b.trebleSmoother);
    expectSameSmoother(*a.volumeSmoother, *b.volumeSmoother);
}

// One block through both renderers (update first): same output bits and the
// same state after.
template <typename Sample>
void compareBlock(EngineHarness& prod, EngineHarness& ref, const std::vector<Midi>& list,
                  std::int32_t n, ReferenceTrace* trace = nullptr) {
    prod.send(list);
    ref.send(list);
    std::vector<Sample> pl(n), pr(n), rl(n), rr(n);
    prod.engine.update(prod.program, prod.sampleRate);
    prod.engine.render(prod.program, pl.data(), pr.data(), n);
    ref.engine.update(ref.program, ref.sampleRate);
    referenceRender(ref.engine, ref.program, rl.data(), rr.data(), n, trace);
    for (std::int32_t i = 0; i < n; ++i) {
        ASSERT_TRUE(sameBits(pl[i], rl[i])) << "frame " << i << ": " << pl[i] << " vs " << rl[i];
        ASSERT_TRUE(sameBits(pr[i], rr[i])) << "frame " << i;
    }
    expectSameState(prod.engine, ref.engine);
}

} // namespace quillora::test
