// The renderer leaves out work whose result it knows bit for bit: the steps of
// settled smoothers and, without voices, everything but the LFO and the zeros
// it writes. Against the frame-major reference, which leaves out nothing.
#include "support/EngineHarness.h"
#include "support/ForcedVoiceMixPath.h"
#include "support/RendererComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quillora {
namespace {

using namespace quillora::test;

TEST(Smoother, SettlesWhereAStepReturnsItsOwnValueAndStaysSo) {
    struct Case {
        float sampleRate;
        double from, to;
    };
    const Case cases[] = {
        {44100.0f, 0.0, 1.0}, {48000.0f, 1.0, 0.0}, {96000.0f, 0.25, 0.49},  {22050.0f, 3.0, -1.0},
        {44100.0f, 0.7, 0.7}, {1.0f, 0.5, 0.2},     {44100.0f, 1e-300, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sampleRate << ": " << c.from << " to " << c.to);
        Smoother s = Smoother::create(c.sampleRate);
        EXPECT_FALSE(s.settled(c.from)) << "a snap is due";
        s.step(c.from);
        bool settled = false;
        for (int f = 0; f < 1000000 && !settled; ++f) {
            settled = s.settled(c.to);
            const double before = s.value;
            const double after = s.step(c.to);
            ASSERT_EQ(settled, sameBits(before, after)) << "frame " << f;
        }
        ASSERT_TRUE(settled);
        for (int f = 0; f < 1000; ++f)
            ASSERT_TRUE(sameBits(s.value, s.step(c.to)));
    }
    Smoother nan = Smoother::create(44100.0f);
    nan.step(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(nan.settled(std::numeric_limits<double>::quiet_NaN()));
}

class SkippedWork : public OnEveryVoiceMixPath {};

// Silent stretches long and short, each next to sounding ones, with every
// parameter the skipped stages read changed in the middle of a silence: the
// smoothers glide and settle again, the treble tail dies out.
TEST_P(SkippedWork, SilenceAndSettledSmoothersMatchTheReferenceThroughChanges) {
    struct Block {
        std::int32_t frames;
        std::vector<Midi> events;
        int parameter = -1; // changed before the block
        float value = 0.0f;
        bool settledAfter = false; // both smoothers settle by the block's end
    };
    std::vector<Block> blocks = {
        {512, {noteOn(0, 60, 100), noteOn(3, 67, 90)}},
        {512, {noteOff(0, 60), noteOff(0, 67)}},
        {16384, {}},
        {16384, {}, -1, 0.0f, true},
        {512, {}, kVolume, 0.3f},
        {16384, {}},
        {300, {}, kTreble, 0.1f},
        {7, {}},
    };
    const auto longSilence = [&](int count) {
        for (int i = 0; i < count; ++i)
            blocks.push_back({16384, {}, -1, 0.0f, i == count - 1});
    };
    longSilence(6);
    blocks.push_back({16384, {}, kVolume, 0.0f});
    longSilence(9);
    blocks.push_back({16384, {}, kVolume, 1.0f});
    blocks.push_back({1, {}, kModAmt, 0.9f});
    blocks.push_back({511, {noteOn(200, 48, 127)}});
    blocks.push_back({512, {noteOff(0, 48)}, kTreble, 0.9f});
    blocks.push_back({16384, {}, kModRate, 1.0f});
    blocks.push_back({16384, {}, kModAmt, 0.0f});
    blocks.push_back({64, {noteOn(10, 72, 60), noteOff(40, 72)}, kOverdrive, 1.0f});
    longSilence(6);
    blocks.push_back({16384, {}, kVolume, 0.6f});

    const Program start = programWith({{kRelease, 0.0f}, {kTreble, 0.8f}, {kModRate, 0.7f}});
    for (bool floatOutput : {false, true}) {
        EngineHarness prod(start, 48000.0f, Renderer::production);
        EngineHarness ref(start, 48000.0f, Renderer::reference);
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            SCOPED_TRACE(::testing::Message() << "block " << b << (floatOutput ? " float" : ""));
            const Block& block = blocks[b];
            if (block.parameter >= 0) {
                prod.program.setValue(block.parameter, block.value);
                ref.program.setValue(block.parameter, block.value);
            }
            if (floatOutput)
                compareBlock<float>(prod, ref, block.events, block.frames);
            else
                compareBlock<double>(prod, ref, block.events, block.frames);
            if (HasFatalFailure())
                return;
            const EngineState& e = prod.engine;
            if (block.settledAfter) {
                EXPECT_EQ(e.activeVoices, 0);
                EXPECT_TRUE(e.trebleSmoother->settled(e.trebleGain));
                EXPECT_TRUE(e.volumeSmoother->settled(e.masterGain));
            }
        }
        EXPECT_EQ(prod.engine.trebleLowLeft, 0.0);
    }
}

// A state no host can reach (a non-finite LFO) still renders as the full
// formula does: the silent shortcut notices and gives way.
TEST_P(SkippedWork, NonFiniteLfoStateInSilenceMatchesTheReference) {
    for (double c :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN(), 1e308}) {
        SCOPED_TRACE(c);
        EngineHarness prod(programWith({{kModAmt, 0.8f}, {kModRate, 1.0f}}), 44100.0f,
                           Renderer::production);
        EngineHarness ref(prod.program, 44100.0f, Renderer::reference);
        compareBlock<double>(prod, ref, {}, 64);
        prod.engine.lfoCos = ref.engine.lfoCos = c;
        compareBlock<double>(prod, ref, {}, 100);
        compareBlock<float>(prod, ref, {}, 100);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(BlockRenderer, SkippedWork, everyVoiceMixPath(), voiceMixPathTestName);

} // namespace
} // namespace quillora
