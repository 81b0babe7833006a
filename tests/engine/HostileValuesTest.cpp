// Hostile parameter values, sample rates and block sizes: nothing may crash,
// index outside the table or reach undefined behaviour (run under ASan and
// UBSan in the linux-asan build), finite inputs give finite output, and what
// comes out is what the frame-major reference gives, bit for bit: the
// renderer's shortcuts must hold for values no host should send as well.
#include "engine/KeyGroups.h"
#include "support/EngineHarness.h"
#include "support/ForcedVoiceMixPath.h"
#include "support/RendererComparison.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace quillora {
namespace {

using namespace quillora::test;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// 1e-40f is below the smallest normal float, so it tests denormal input, whose reciprocal
// overflows a float.
const float kHostileValues[] = {kNaN,  kInf,   -kInf,   -10.0f, 10.0f,
                                1e30f, -1e30f, FLT_MAX, 1e-40f, -1e-40f};
const float kSampleRates[] = {1.0f, 44100.0f, 1e9f, 0.0f, -44100.0f, kNaN, kInf, 1e-40f};
const std::int32_t kBlockSizes[] = {1, 777, 16384};

// Frames are out of order on purpose, and -5 and 99999999 lie outside every block. Keys and
// velocities include both ends of their audible range, and the pedal goes down and up within the
// list.
const std::vector<Midi>& hostileEvents() {
    static const std::vector<Midi> events = {
        controller(0, 7, 127),     controller(0, 1, 127),  noteOn(0, 0, 127),
        noteOn(0, 127, 1),         noteOn(0, 60, 127),     noteOn(-5, 36, 64),
        noteOn(3, 96, 100),        controller(0, 64, 127), noteOff(4, 60),
        noteOn(99999999, 61, 100), controller(2, 64, 0),   noteOn(5, 84, 127)};
    return events;
}

// Plays one program at one rate through blocks of every size.
void play(const Program& program, float rate, bool finiteInputs, const std::string& what) {
    EngineHarness h(program, rate);
    // One engine plays all three sizes, so voices and filter state left by one block go into the
    // next.
    for (std::int32_t n : kBlockSizes) {
        h.send(hostileEvents());
        const Stereo out = h.render(n);
        const EngineState& e = h.engine;
        // The count is checked before it bounds the loop over the voice records below.
        ASSERT_GE(e.activeVoices, 0) << what;
        ASSERT_LE(e.activeVoices, kNumVoices) << what;
        for (int i = 0; i < e.activeVoices; ++i) {
            const Voice& v = e.voices[i];
            ASSERT_GE(v.position, 0) << what;
            ASSERT_LE(v.position, v.loopEnd) << what;
            ASSERT_GE(v.increment, 0) << what;
        }
        // A NaN or infinite parameter may reach the output, so only the index checks above apply
        // to it.
        if (!finiteInputs)
            continue;
        for (std::int32_t i = 0; i < n; ++i) {
            ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i]))
                << what << ", block " << n << ", frame " << i << ": " << out.left[i];
        }
    }
    // The engine recovers: a plain program plays finite sound again after a reset.
    h.engine.reset();
    // Only the program is replaced; the hostile sample rate stays in force during the recovery.
    h.program = defaultProgram();
    h.send({noteOn(0, 60, 100)});
    const Stereo after = h.render(256);
    for (double x : after.left)
        ASSERT_FALSE(std::isnan(x)) << what << ", after recovery";
}

// A short block and a longer one with the notes, then silence in which only
// the LFO and the smoothers run, beside the reference.
void compareWithReference(const Program& program, float rate, const std::string& what) {
    SCOPED_TRACE(what);
    EngineHarness prod(program, rate, Renderer::production);
    EngineHarness ref(program, rate, Renderer::reference);
    compareBlock<double>(prod, ref, hostileEvents(), 1);
    compareBlock<float>(prod, ref, hostileEvents(), 777);
    compareBlock<double>(prod, ref, {}, 2000);
}

// On every voice-mix path this machine runs.
class HostileValues : public OnEveryVoiceMixPath {};

TEST_P(HostileValues, EveryParameterAloneAndAllTogetherAtEveryRate) {
    for (float value : kHostileValues) {
        for (int parameter = -1; parameter < kNumParameters; ++parameter) {
            Program program = defaultProgram();
            for (int i = 0; i < kNumParameters; ++i)
                if (parameter < 0 || i == parameter)
                    program.setValue(i, value);
            for (float rate : kSampleRates) {
                const std::string what = "value " + std::to_string(value) + ", parameter " +
                                         std::to_string(parameter) + ", rate " +
                                         std::to_string(rate);
                play(program, rate, std::isfinite(value), what);
                compareWithReference(program, rate, what);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// Calling playNote directly skips the queue, which cuts message bytes to seven bits, so the note
// code meets the raw integers. The huge tuning pushes the pitch towards its upper limit.
TEST_P(HostileValues, DirectNoteCallsWithAnyKeyOrVelocityStayInTheTable) {
    EngineHarness h(programWith({{kTuning, 1e30f}}));
    EngineState& e = h.engine;
    e.update(h.program, h.sampleRate);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    for (int key : {-2147483647 - 1, -1000, -1, 128, 1000, 2147483647}) {
        for (int velocity : {1, 127, 128, 2147483647}) {
            e.playNote(key, velocity, h.program);
            e.playNote(key, 0, h.program);
        }
    }
    double left[64], right[64];
    e.render(h.program, left, right, 64);
    for (int i = 0; i < e.activeVoices; ++i) {
        // An increment of 65536 is one sample per frame, so this limit keeps each step shorter
        // than one loop.
        EXPECT_LE(e.voices[i].increment, (e.voices[i].loopLength - 1) * 65536);
        EXPECT_LE(e.voices[i].position, e.voices[i].loopEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryVoiceMixPath, HostileValues, everyVoiceMixPath(),
                         voiceMixPathTestName);

} // namespace
} // namespace quillora
