/*
 * Renders short lists of MIDI events through an EngineHarness and checks the samples and the
 * engine state left behind, often by exact equality. The first tests drive single harnesses and
 * pin down event timing, voice removal, the LFO restart and the flushing of decayed values to
 * zero. The comparison tests feed the same events to a production and a reference harness, block
 * after block, so differences in carried-over state show up in later blocks. They run once for
 * every voice-mix path that everyVoiceMixPath() supplies. The VoiceMix tests cover how a path is
 * chosen and which sample tables count as narrow.
 */
#include "engine/SampleTable.h"
#include "support/EngineHarness.h"
#include "support/ForcedVoiceMixPath.h"
#include "support/ReferenceRenderer.h"
#include "support/RendererComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

namespace quillora {
namespace {

using namespace quillora::test;

// Treble 0.5 and ModAmt 0.5: both stages are exact identities, and with the
// volume smoother snapped the output is Volume^2 times the voice sum.
Program plainProgram(float volume = 1.0f) {
    return programWith({{kVolume, volume}, {kModRate, 0.65f}});
}

// The range is half-open, so an empty one counts as zero. Negative zero passes and a NaN fails,
// because the test is x != 0.0.
bool allZero(const std::vector<double>& x, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (x[i] != 0.0)
            return false;
    return true;
}

TEST(BlockRenderer, OutputIsTheGainTimesTheVoiceSumWithNeutralTrebleAndModulator) {
    // Each call builds its own harness, so no voice, smoother or LFO state passes from one
    // rendering to the next.
    const auto play = [](std::initializer_list<Midi> notes, float volume) {
        EngineHarness h(plainProgram(volume));
        h.send(notes);
        return h.render(2000);
    };
    const Stereo a = play({noteOn(0, 48, 90)}, 1.0f);
    const Stereo b = play({noteOn(0, 67, 110)}, 1.0f);
    const Stereo both = play({noteOn(0, 48, 90), noteOn(0, 67, 110)}, 1.0f);
    const Stereo quiet = play({noteOn(0, 48, 90), noteOn(0, 67, 110)}, 0.5f);
    // Exact equality is fair for the quiet copy: volume 0.5 gives a gain of 0.25, a power of two,
    // and multiplying by it does not round at these levels.
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(both.left[i], a.left[i] + b.left[i]) << i;
        ASSERT_EQ(both.right[i], a.right[i] + b.right[i]) << i;
        ASSERT_EQ(quiet.left[i], 0.25 * both.left[i]) << i;
    }
    // Silent renders would satisfy the equalities above, so a real peak is required as well.
    EXPECT_GT(*std::max_element(both.left.begin(), both.left.end()), 0.01);
}

TEST(BlockRenderer, NotesStartExactlyAtTheirFrame) {
    EngineHarness at0(plainProgram());
    at0.send({noteOn(0, 60, 100)});
    const Stereo ref = at0.render(512);
    // Frame 511 is the last of the block, which leaves a single sounding sample to compare, with
    // ref.left[0].
    for (int frame : {1, 37, 511}) {
        EngineHarness h(plainProgram());
        h.send({noteOn(frame, 60, 100)});
        const Stereo out = h.render(512);
        EXPECT_TRUE(allZero(out.left, 0, frame)) << frame;
        for (int i = frame; i < 512; ++i)
            ASSERT_EQ(out.left[i], ref.left[i - frame]) << frame << " " << i;
        EXPECT_EQ(h.engine.getActiveVoices(), 1);
    }
    EngineHarness late(plainProgram());
    // A block of 512 has frames 0 to 511, so frame 512 is the first one too late. The second
    // render sends nothing new and would sound these notes if they had been kept for the next
    // block.
    late.send({noteOn(512, 60, 100), noteOn(9999, 62, 100)});
    EXPECT_TRUE(allZero(late.render(512).left, 0, 512));
    EXPECT_EQ(late.engine.getActiveVoices(), 0);
    EXPECT_TRUE(allZero(late.render(512).left, 0, 512)) << "dropped at the block end";
}

TEST(BlockRenderer, EventsAtOneFrameRunInListOrderAndLateOrNegativeFramesRunAtOnce) {
    EngineHarness held(plainProgram());
    held.send({noteOn(5, 60, 100)});
    const Stereo h = held.render(64);
    EngineHarness released(plainProgram());
    // If the note-off ran first it would find nothing to release, and the note would go on as in
    // held, failing the comparison at frame 40.
    released.send({noteOn(5, 60, 100), noteOff(5, 60)});
    const Stereo r = released.render(64);
    EXPECT_EQ(r.left[5], h.left[5]); // released after its first frame's level was used
    EXPECT_LT(std::fabs(r.left[40]), std::fabs(h.left[40]));

    EngineHarness disordered(plainProgram());
    // The list is walked in order: the first note waits for frame 20, and by then frames -4 and 10
    // have passed, so the other two start at 20 as well. Sorting by frame would start notes 64 and
    // 67 earlier and break the equality.
    disordered.send({noteOn(20, 60, 100), noteOn(-4, 64, 100), noteOn(10, 67, 100)});
    const Stereo d = disordered.render(64);
    EngineHarness ordered(plainProgram());
    ordered.send({noteOn(20, 60, 100), noteOn(20, 64, 100), noteOn(20, 67, 100)});
    const Stereo o = ordered.render(64);
    EXPECT_EQ(d.left, o.left);
}

TEST(BlockRenderer, EmptyBlocksWriteNothingButStillTidyTheEngine) {
    // Full VelSens gives a velocity exponent of 3, which puts velocities 1 and 127 so far apart
    // that one voice is gone after four frames while the other plays on.
    EngineHarness h(programWith({{kVelSens, 1.0f}}));
    h.send({noteOn(0, 60, 1), noteOn(0, 64, 127)});
    h.render(4);
    EXPECT_EQ(h.engine.getActiveVoices(), 1); // the velocity-1 voice is below the cut-off
    // Sent once, before both empty blocks. The voice count staying at 1 shows that the note was
    // discarded rather than started.
    h.send({noteOn(0, 67, 100)});
    for (std::int32_t n : {0, -5}) {
        const Stereo out = h.render(n);
        EXPECT_TRUE(out.left.empty());
    }
    EXPECT_EQ(h.engine.queuedEvents, 0);
    EXPECT_EQ(h.engine.getActiveVoices(), 1);
}

TEST(BlockRenderer, WithoutSmoothersWritesSilenceAndDropsTheQueue) {
    EngineHarness h;
    h.engine.stopSmoothers();
    h.send({noteOn(0, 60, 100)});
    const Stereo out = h.render(256);
    EXPECT_TRUE(allZero(out.left, 0, 256));
    EXPECT_TRUE(allZero(out.right, 0, 256));
    EXPECT_EQ(h.engine.queuedEvents, 0);
    EXPECT_EQ(h.engine.getActiveVoices(), 0);
}

TEST(BlockRenderer, FadedVoicesAreRemovedOnlyAtTheBlockEndByMovingTheLastOneDown) {
    EngineHarness h(plainProgram());
    h.send({noteOn(0, 40, 100), noteOn(0, 50, 100), noteOn(0, 60, 100)});
    h.render(8);
    // Controller 123 is MIDI's All Notes Off. Slot 0 is then set by hand close to the cut-off, so
    // that it fades out while the other two are still above it.
    h.send({controller(0, 123, 0)});
    h.engine.voices[0].level = 2e-4; // falls below 1e-4 within the block
    h.render(100);
    EXPECT_EQ(h.engine.getActiveVoices(), 2);
    // Note 60 came down from the last slot and note 50 did not move. Slot indices therefore do not
    // identify a voice across a block end.
    EXPECT_EQ(h.engine.voices[0].note, 60);
    EXPECT_EQ(h.engine.voices[1].note, 50);
}

TEST(BlockRenderer, TremoloRestartsTheLfoBeforeANoteThatFindsNoVoice) {
    // ModAmt above 0.5 is tremolo and below it auto-pan; the restart belongs to tremolo alone.
    for (float modAmt : {0.75f, 0.25f}) {
        EngineHarness h(programWith({{kModAmt, modAmt}, {kModRate, 0.65f}}));
        h.render(100); // the LFO runs freely
        const double before = h.engine.lfoCos;
        h.send({noteOn(0, 60, 100)});
        h.render(1);
        // Recomputes the step that the single frame used. It leaves lfoSin and lfoCos as the frame
        // left them, or the exact checks below would fail.
        h.engine.update(h.program, h.sampleRate);
        const double step = h.engine.lfoStep;
        if (modAmt > 0.5f) {
            // One frame on from the restart phase, sine -0.7071 and cosine 0.7071. The sine moves
            // first and the cosine then uses the new sine; with exact comparison this order
            // matters.
            const double s = step * 0.7071 + -0.7071;
            EXPECT_EQ(h.engine.lfoSin, s);
            EXPECT_EQ(h.engine.lfoCos, 0.7071 - step * s);
        } else {
            // Auto-pan must not land on the restarted value, yet the LFO must have moved on from
            // where it was.
            EXPECT_NE(h.engine.lfoCos, 0.7071 - step * (step * 0.7071 - 0.7071));
            EXPECT_NE(h.engine.lfoCos, before);
        }
    }
}

TEST(BlockRenderer, TrebleTailIsFlushedToExactZeroOnceTheVoicesAreGone) {
    EngineHarness h(programWith({{kTreble, 1.0f}}));
    h.send({noteOn(0, 60, 100), noteOff(0, 60)});
    Stereo out;
    // 40 blocks make 20480 frames, about 0.46 s at 44100 Hz. The variable out keeps just the last
    // block, so the fade before it may still sound.
    for (int block = 0; block < 40; ++block)
        out = h.render(512);
    EXPECT_EQ(h.engine.getActiveVoices(), 0);
    EXPECT_EQ(h.engine.trebleLowLeft, 0.0);
    EXPECT_EQ(h.engine.trebleLowRight, 0.0);
    EXPECT_TRUE(allZero(out.left, 0, 512));
}

TEST(BlockRenderer, SmootherGlideEndsOnExactZeroInsteadOfSubnormals) {
    EngineHarness h(programWith({{kTreble, 0.8f}}));
    // Settles the smoother on the nonzero gain of Treble 0.8. Without this render its first step
    // would take the new target at once and there would be no glide to test.
    h.render(64);
    h.program.setValue(kTreble, 0.5f);
    // Treble 0.5 has gain 0, so the value shrinks by a constant factor per frame, about 0.9964 at
    // 44100 Hz. These 327680 frames are some 1160 time constants, while doubles turn subnormal
    // after about 709. Down there rounding can hold a value just above zero for good, so an exact
    // 0.0 needs an explicit flush.
    for (int block = 0; block < 20; ++block)
        h.render(16384);
    EXPECT_EQ(h.engine.trebleSmoother->value, 0.0);
}

// Scripts of programs, event lists and block sizes played through both the
// production renderer and the frame-major reference.
struct Script {
    // One engine renders the blocks in order, so each block starts from the state the one before
    // it left.
    Program program;
    float sampleRate;
    std::vector<std::int32_t> blocks;
};

// A script fixes the settings, the rate and the block sizes; the events come from the tests that
// play it.
std::vector<Script> scripts() {
    std::vector<Script> s;
    s.push_back({plainProgram(), 44100.0f, {512, 512, 512, 512}});
    // The five factory sounds' distinguishing values.
    s.push_back({programWith({{kHardness, 1.0f},
                              {kTreble, 0.8f},
                              {kModRate, 0.65f},
                              {kOverdrive, 0.5f},
                              {kVelSens, 0.25f},
                              {kRandom, 0.146f},
                              {kMaxPoly, 0.5f}}),
                 48000.0f,
                 {1, 7, 64, 333, 1024, 2}});
    // Hardness and Treble at their lower ends: a key shift of -6 and a treble gain of -1.
    s.push_back({programWith({{kHardness, 0.0f},
                              {kTreble, 0.0f},
                              {kModRate, 0.65f},
                              {kVelSens, 0.25f},
                              {kRandom, 0.246f},
                              {kMaxPoly, 0.5f}}),
                 96000.0f,
                 {256, 256, 300}});
    // Auto-pan, with block sizes that leave remainders of 0, 1 and 2 when divided by 4 or by 8.
    s.push_back({programWith({{kModRate, 0.65f}, {kModAmt, 0.25f}, {kRandom, 0.246f}}),
                 44100.0f,
                 {128, 129, 130}});
    // Tremolo with few voices. The first block is 100 frames longer than kMaxRenderStretch, and
    // the short one after it checks the state that was carried over.
    s.push_back({programWith({{kModRate, 0.9f},
                              {kModAmt, 0.75f},
                              {kStereo, 1.0f},
                              {kOverdrive, 1.0f},
                              {kMaxPoly, 0.1f},
                              {kVolume, 0.7f}}),
                 22050.0f,
                 {kMaxRenderStretch + 100, 5}});
    // Loud, hard-driven notes (the driven value falls below -level), then the
    // tails and long silent blocks in which only the smoothers and LFO run.
    s.push_back({programWith({{kOverdrive, 1.0f},
                              {kVelSens, 1.0f},
                              {kTreble, 1.0f},
                              {kModRate, 0.8f},
                              {kModAmt, 0.1f},
                              {kRelease, 0.0f}}),
                 44100.0f,
                 {3, 65, 511, 4096, 16384, 16384, 1000}});
    return s;
}

// Plays a script through both renderers with random events, handing each list to compareBlock for
// the two harnesses. The events depend on the seed and the block sizes alone, so a failing seed
// can be replayed. The trace may be null.
template <typename Sample>
void compareRenderers(const Script& script, std::uint32_t seed, ReferenceTrace* trace) {
    EngineHarness prod(script.program, script.sampleRate, Renderer::production);
    EngineHarness ref(script.program, script.sampleRate, Renderer::reference);
    std::mt19937 rng(seed);
    for (std::int32_t n : script.blocks) {
        std::vector<Midi> list;
        const int count = static_cast<int>(rng() % 12);
        for (int i = 0; i < count; ++i) {
            // Gives frames from -4 to n + 3, so lists hold early and late events as well as valid
            // ones and are not sorted. For n = 1 the range is -4 to 4.
            const std::int32_t frame = static_cast<std::int32_t>(rng() % (n + 8)) - 4;
            const int kind = static_cast<int>(rng() % 10);
            const int key = 20 + static_cast<int>(rng() % 90);
            // Six kinds in ten are note-ons, two are note-offs and two move the sustain pedal,
            // controller 64. Velocity runs from 1 to 127 and is never 0, which MIDI treats as a
            // note-off.
            if (kind < 6)
                list.push_back(noteOn(frame, key, 1 + static_cast<int>(rng() % 127)));
            else if (kind < 8)
                list.push_back(noteOff(frame, key));
            else
                list.push_back(controller(frame, 64, (rng() % 2) ? 127 : 0));
        }
        compareBlock<Sample>(prod, ref, list, n, trace);
        // A fatal assertion in compareBlock leaves that function only, so the loop has to stop
        // itself before comparing states that already differ.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

class EveryVoiceMixPath : public OnEveryVoiceMixPath {};

TEST_P(EveryVoiceMixPath, MatchesTheFrameMajorReferenceBitForBit) {
    std::uint32_t seed = 1;
    ReferenceTrace trace;
    for (const Script& s : scripts()) {
        SCOPED_TRACE(seed);
        // The same seed gives the float run the same events. Only the double run feeds the trace,
        // so clamps are not counted twice.
        compareRenderers<double>(s, seed, &trace);
        compareRenderers<float>(s, seed, nullptr);
        if (HasFatalFailure())
            return;
        ++seed;
    }
    EXPECT_GT(trace.overdriveClamps, 0) << "the scripts must reach the overdrive clamp";
}

// Every voice count, including those that fill a group of 4 or 8 lanes only in
// part and those on both sides of the frame loop's limit and of the AVX2
// path's scalar last group, through blocks from 1 frame up, with and without
// the clamp firing.
TEST_P(EveryVoiceMixPath, MatchesTheReferenceAtEveryVoiceCountAndBlockSize) {
    const Program clamping = programWith(
        {{kOverdrive, 1.0f}, {kVelSens, 1.0f}, {kDecay, 0.9f}, {kTreble, 0.7f}, {kModAmt, 0.8f}});
    for (bool clamps : {false, true}) {
        const Program program = clamps ? clamping : plainProgram();
        for (int voices : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 17, 27, 31, 32}) {
            SCOPED_TRACE(voices);
            EngineHarness prod(program, 44100.0f, Renderer::production);
            EngineHarness ref(program, 44100.0f, Renderer::reference);
            std::vector<Midi> chord;
            // Keys two apart from 30 up, at most 92, with velocities from 127 down to 96, so the
            // voices differ in both pitch and level.
            for (int k = 0; k < voices; ++k)
                chord.push_back(noteOn(0, 30 + 2 * k, 127 - k));
            ReferenceTrace trace;
            bool first = true;
            for (std::int32_t n : {1, 2, 3, 5, 8, 63, 64, 65, 127, 300}) {
                compareBlock<double>(prod, ref, first ? chord : std::vector<Midi>{}, n, &trace);
                if (HasFatalFailure())
                    return;
                first = false;
            }
            // After all 638 frames the whole chord must still be sounding; otherwise the later
            // blocks would have tested a smaller voice count than the one named.
            ASSERT_EQ(prod.engine.activeVoices, voices);
            // Works both ways: the clamping program must reach the clamp, and the plain one must
            // never do so.
            EXPECT_EQ(trace.overdriveClamps > 0, clamps);
        }
    }
}

// Neighbouring values as far apart as the vector paths allow (32767), at both
// ends of the 16-bit range, read at every kind of fraction.
TEST_P(EveryVoiceMixPath, InterpolatesTheWidestNeighbourStepsLikeTheReference) {
    // The steps are 32767, -32767, -32767, 32766, -32767 and 32767, then 1 where the pattern wraps
    // from -1 to 0. Changing an entry can push a step past the limit, which the assertion below
    // catches.
    static constexpr std::int16_t kPattern[] = {0, 32767, 0, -32767, -1, -32768, -1};
    std::vector<std::int16_t> table(kSampleTableLength);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = kPattern[i % std::size(kPattern)];
    ASSERT_TRUE(neighboursDifferAtMost(table, kNarrowInterpolationStep));
    EngineHarness prod(programWith({{kRandom, 0.3f}, {kTuning, 0.37f}}), 48000.0f,
                       Renderer::production);
    EngineHarness ref(prod.program, 48000.0f, Renderer::reference);
    // The engines read through a bare pointer. The table is declared before both harnesses and so
    // outlives them.
    prod.engine.samples = table.data();
    ref.engine.samples = table.data();
    std::vector<Midi> chord;
    // Eleven notes, one per frame from frame 0 to 10, on keys 25 to 115, so low and high reading
    // speeds are mixed.
    for (int k = 0; k < 11; ++k)
        chord.push_back(noteOn(k, 25 + 9 * k, 100));
    compareBlock<double>(prod, ref, chord, 700);
    compareBlock<double>(prod, ref, {}, 3000);
}

INSTANTIATE_TEST_SUITE_P(BlockRenderer, EveryVoiceMixPath, everyVoiceMixPath(),
                         voiceMixPathTestName);

// Only the architecture's own vector paths, each needing the narrow table; the
// choice by count takes available ones only, on 64-bit ARM NEON for many
// voices; and only available paths can be forced.
TEST(VoiceMix, TheArchitecturesPathsAloneAreAvailableChosenByCountAndForced) {
#if defined(__x86_64__)
    constexpr bool kX86 = true, kArm64 = false;
#elif defined(__aarch64__)
    constexpr bool kX86 = false, kArm64 = true;
#else
    constexpr bool kX86 = false, kArm64 = false;
#endif
    const bool narrow = sharedSampleTableFitsNarrowInterpolation();
    const auto available = [](VoiceMixPath path) { return voiceMixPathAvailable(path); };
    EXPECT_TRUE(available(VoiceMixPath::scalar));
    EXPECT_EQ(available(VoiceMixPath::sse2), kX86 && narrow);
    // AVX2 depends on the processor, so its presence cannot be demanded, only that it never comes
    // without SSE2.
    EXPECT_TRUE(!available(VoiceMixPath::avx2) || available(VoiceMixPath::sse2));
    EXPECT_EQ(available(VoiceMixPath::neon), kArm64 && narrow);
    // An empty option forces nothing, which leaves the choice to the voice count.
    ForcedVoiceMixPath byCount(std::nullopt);
    for (int voices = 1; voices <= kNumVoices; ++voices)
        EXPECT_TRUE(voiceMixPathAvailable(voiceMixPath(voices))) << voices;
    if (available(VoiceMixPath::neon)) {
        EXPECT_EQ(voiceMixPath(kNumVoices), VoiceMixPath::neon);
    }
    for (VoiceMixPath path : kVoiceMixPaths) {
        // The forcing lasts for one pass of the loop. For an unavailable path the checks expect
        // the request not to take hold; the check after the loop expects no forced path to remain.
        ForcedVoiceMixPath forced(path);
        const bool available = voiceMixPathAvailable(path);
        EXPECT_EQ(forcedVoiceMixPath() == path, available) << voiceMixPathName(path);
        for (int voices : {1, 5, kNumVoices})
            EXPECT_EQ(voiceMixPath(voices) == path, available) << voiceMixPathName(path);
    }
    EXPECT_EQ(forcedVoiceMixPath(), std::nullopt);
}

TEST(VoiceMix, NeighbourCheckAdmitsStepsUpTo32767Only) {
    struct Case {
        std::vector<std::int16_t> table;
        bool narrow;
    };
    // Fewer than two entries have no neighbours and pass. From -1 to 32767 is a step of 32768, one
    // too many, and the limit is the same downwards: 32767 to -1 fails although -32768 would fit
    // in 16 bits.
    const Case cases[] = {
        {{}, true},
        {{-32768}, true},
        {{0, 32767, 0, -32767}, true},
        {{-32768, -1, -32768}, true},
        {{-1, 32767}, false},
        {{32767, -1}, false},
        {{0, 0, 0, -32768, 0}, false},
        {{-32768, 32767}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(neighboursDifferAtMost(c.table, kNarrowInterpolationStep), c.narrow)
            << ::testing::PrintToString(c.table);
}

TEST(BlockRenderer, FloatAndDoubleRendersCarryTheSameValues) {
    for (const Script& s : scripts()) {
        EngineHarness d(s.program, s.sampleRate);
        EngineHarness f(s.program, s.sampleRate);
        for (std::int32_t n : s.blocks) {
            // Both harnesses need identical events, as they share no state. In a block of one
            // frame n / 2 is 0, so both notes start together.
            const std::initializer_list<Midi> list = {noteOn(0, 60, 100), noteOn(n / 2, 72, 80)};
            d.send(list);
            f.send(list);
            const Stereo dd = d.render(n);
            std::vector<float> fr;
            const std::vector<float> fl = f.renderFloatLeft(n, &fr);
            for (std::int32_t i = 0; i < n; ++i) {
                ASSERT_EQ(fl[i], static_cast<float>(dd.left[i])) << i;
                ASSERT_EQ(fr[i], static_cast<float>(dd.right[i])) << i;
            }
        }
    }
}

} // namespace
} // namespace quillora
