/*
 * Checks how parameter values, controllers and the sample rate become the engine's coefficients,
 * mostly by calling update directly and reading the fields it sets. Tables of cases pin single
 * mappings, and a sequence of changes compares a long-lived engine with a fresh one, which exposes
 * stale kept values. The remaining tests cover what reset restores, how a Smoother moves, when the
 * mod wheel overrides ModAmt, and which values of a sounding note survive a change of sample rate.
 */
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace quillora {
namespace {

using namespace quillora::test;

// Computes the coefficients without rendering a frame. The reference points into the harness, so
// it must not outlive h, and it shows the results of later updates too.
EngineState& updated(EngineHarness& h) {
    h.engine.update(h.program, h.sampleRate);
    return h.engine;
}

TEST(CoefficientUpdate, IntegerMappingsTruncateTowardZero) {
    struct Case {
        int parameter;
        float value;
        int maxVoices, keyShift;
    };
    // The Hardness rows fit 12 * value - 6 cut toward zero: 0.45 gives -0.6 and so 0, where
    // rounding would give -1, and 0.4 gives -1.2 and so -1. The column a row does not set holds
    // the default, 32 voices or no shift.
    const Case cases[] = {
        {kMaxPoly, 0.0f, 1, 0},    {kMaxPoly, 0.25f, 8, 0},   {kMaxPoly, 0.5f, 16, 0},
        {kMaxPoly, 0.75f, 24, 0},  {kMaxPoly, 1.0f, 32, 0},   {kHardness, 0.0f, 32, -6},
        {kHardness, 1.0f, 32, 6},  {kHardness, 0.45f, 32, 0}, {kHardness, 0.4f, 32, -1},
        {kHardness, 0.59f, 32, 1}, {kHardness, 0.55f, 32, 0},
    };
    for (const Case& c : cases) {
        EngineHarness h(programWith({{c.parameter, c.value}}));
        const EngineState& e = updated(h);
        EXPECT_EQ(e.maxVoices, c.maxVoices) << c.parameter << " = " << c.value;
        EXPECT_EQ(e.keyShift, c.keyShift) << c.parameter << " = " << c.value;
    }
}

TEST(CoefficientUpdate, DoubleMappingsAtTheirDocumentedPoints) {
    struct Case {
        int parameter;
        float value;
        double EngineState::*field;
        double expected;
    };
    // Several mappings change form along the range. Treble uses 5000 in its exponent at 0.5 but
    // 14000 at 0.51. ModAmt gives a left depth of 2 * value - 1 and a right depth of its
    // magnitude, so 0.25 yields -0.5 and 0.5, opposed channels, while 0.75 yields 0.5 in both.
    // Volume is squared.
    const Case cases[] = {
        {kTreble, 0.5f, &EngineState::trebleGain, 0.0},
        {kTreble, 1.0f, &EngineState::trebleGain, 3.0},
        {kTreble, 0.0f, &EngineState::trebleGain, -1.0},
        {kTreble, 0.5f, &EngineState::trebleCoeff, 1.0 - std::exp(-5000.0 / 44100.0)},
        {kTreble, 0.51f, &EngineState::trebleCoeff, 1.0 - std::exp(-14000.0 / 44100.0)},
        {kModAmt, 0.5f, &EngineState::modDepthLeft, 0.0},
        {kModAmt, 0.5f, &EngineState::modDepthRight, 0.0},
        {kModAmt, 0.25f, &EngineState::modDepthLeft, -0.5},
        {kModAmt, 0.25f, &EngineState::modDepthRight, 0.5},
        {kModAmt, 0.75f, &EngineState::modDepthLeft, 0.5},
        {kModAmt, 0.75f, &EngineState::modDepthRight, 0.5},
        {kModAmt, 0.0f, &EngineState::modDepthLeft, -1.0},
        {kModAmt, 0.0f, &EngineState::modDepthRight, 1.0},
        {kVelSens, 0.0f, &EngineState::velocityExponent, 0.25},
        {kVelSens, 0.25f, &EngineState::velocityExponent, 1.5},
        {kVelSens, 1.0f, &EngineState::velocityExponent, 3.0},
        {kOverdrive, 1.0f, &EngineState::drive, 1.8},
        {kTuning, 0.0f, &EngineState::fineTune, -0.5},
        {kRandom, 1.0f, &EngineState::detuneAmount, 0.077},
        {kStereo, 1.0f, &EngineState::spread, 0.03},
        {kVolume, 0.5f, &EngineState::masterGain, 0.25},
        {kModRate, 0.65f, &EngineState::lfoStep,
         std::exp(0.65f * 6.22 - 2.61) * (1.0 / 44100.0 * 6.283)},
    };
    for (const Case& c : cases) {
        EngineHarness h(programWith({{c.parameter, c.value}}));
        EXPECT_NEAR(updated(h).*c.field, c.expected, 1e-12) << c.parameter << " = " << c.value;
    }
}

TEST(CoefficientUpdate, ModRateGivesTheDocumentedLfoRates) {
    // 0.65 is about 4.19 Hz; the range is about 0.07 Hz to 37 Hz.
    const std::pair<float, double> cases[] = {{0.0f, 0.0735}, {0.65f, 4.19}, {1.0f, 37.0}};
    for (const auto& [value, hz] : cases) {
        EngineHarness h(programWith({{kModRate, value}}), 48000.0f);
        // Undoes the scaling by sample rate and by 6.283, the constant the step itself uses, to
        // get back to Hz. For 0.65 that is exp(4.043 - 2.61), about 4.19.
        const double rate = updated(h).lfoStep * 48000.0 / 6.283;
        EXPECT_NEAR(rate / hz, 1.0, 0.01) << value;
    }
}

// update keeps its exponentials while their arguments stay: after any change,
// and after a reset, its coefficients must be those of a fresh engine.
TEST(CoefficientUpdate, EachUpdateGivesTheCoefficientsOfAFreshEngine) {
    struct Step {
        int parameter;
        float value;
        float sampleRate;
        bool resetFirst;
    };
    // The order is deliberate in effect: a repeat leaves the arguments alone, Treble 0.4 to 0.6
    // changes the exponent, 0.6 to 0.8 changes the gain but not the exponent, and the next step
    // changes only the rate. The NaN and the zero rate are each followed by a reset, after which
    // ordinary values must come back.
    const Step steps[] = {
        {kModRate, 0.65f, 44100.0f, false}, {kModRate, 0.65f, 44100.0f, false},
        {kModRate, 0.3f, 44100.0f, false},  {kTreble, 0.4f, 44100.0f, false},
        {kTreble, 0.6f, 44100.0f, false},   {kTreble, 0.8f, 44100.0f, false},
        {kTreble, 0.8f, 96000.0f, false},   {kModRate, NAN, 96000.0f, false},
        {kModRate, 0.65f, 96000.0f, true},  {kTreble, 0.4f, 0.0f, false},
        {kTreble, 0.4f, 44100.0f, true},
    };
    EngineHarness kept(defaultProgram());
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.parameter << " = " << step.value << " at "
                                          << step.sampleRate << (step.resetFirst ? " reset" : ""));
        if (step.resetFirst)
            kept.engine.reset();
        // Changes pile up in kept.program, and the fresh engine is built from that same program,
        // so both see equal inputs at every step.
        kept.program.setValue(step.parameter, step.value);
        kept.sampleRate = step.sampleRate;
        EngineHarness fresh(kept.program, step.sampleRate);
        const EngineState& a = updated(kept);
        const EngineState& b = updated(fresh);
        // Comparing bit patterns lets equal NaNs match, which == would not, and tells 0.0 from
        // -0.0.
        for (double EngineState::*field :
             {&EngineState::trebleCoeff, &EngineState::lfoStep, &EngineState::trebleGain,
              &EngineState::invSampleRate, &EngineState::masterGain})
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.*field),
                      std::bit_cast<std::uint64_t>(b.*field));
    }
}

TEST(CoefficientUpdate, ResetClearsToTheDocumentedValues) {
    EngineHarness h(programWith({{kVolume, 0.7f}}));
    // Puts the volume, a voice and the sustain pedal out of their reset state, so that the checks
    // below have something to detect.
    h.send({controller(0, 7, 127), noteOn(0, 60, 100), controller(0, 64, 127)});
    h.render(64);
    EngineState& e = h.engine;
    EXPECT_NE(e.channelVolume, 0.2);
    e.reset();
    EXPECT_EQ(e.pendingEvents[0], kEventEndMark);
    EXPECT_EQ(e.sustainHeld, 0);
    EXPECT_EQ(e.activeVoices, 0);
    EXPECT_EQ(e.getActiveVoices(), 0);
    EXPECT_EQ(e.maxVoices, 0);
    EXPECT_EQ(e.keyShift, 0);
    EXPECT_EQ(e.lfoSin, 0.0);
    EXPECT_EQ(e.lfoCos, 1.0);
    EXPECT_EQ(e.channelVolume, 0.2);
    for (double d : {e.spread, e.lfoStep, e.modDepthLeft, e.modDepthRight, e.trebleGain,
                     e.trebleCoeff, e.trebleLowLeft, e.trebleLowRight, e.fineTune, e.detuneAmount,
                     e.drive, e.velocityExponent, e.masterGain, e.invSampleRate})
        EXPECT_EQ(d, 0.0);
    for (const Voice& v : e.voices) {
        EXPECT_EQ(v.level, 0.0);
        EXPECT_EQ(v.levelDecay, 0.99);
        EXPECT_EQ(v.position, 0);
        EXPECT_EQ(v.note, 0);
    }
    // With snap set, the first step after a reset takes its target at once instead of gliding up
    // from an old value.
    EXPECT_TRUE(e.trebleSmoother->snap);
    EXPECT_TRUE(e.volumeSmoother->snap);
}

TEST(Smoother, FirstStepTakesTheTargetThenGlidesByTheInputGain) {
    Smoother s = Smoother::create(44100.0f);
    EXPECT_DOUBLE_EQ(s.coeff, std::exp(-6.283185307179586 / (44100.0 * 0.04)));
    EXPECT_EQ(s.step(0.8), 0.8);
    // With a target of 0 only the old value's share is left, so one step multiplies it by coeff.
    EXPECT_DOUBLE_EQ(s.step(0.0), 0.8 * s.coeff);
    s.snap = true;
    EXPECT_EQ(s.step(0.3), 0.3);
    // The plain formula would give exp(157) for a rate of -1, and such a coefficient would make
    // the value grow without end. A NaN fails both bounds, so it is ruled out too.
    for (float rate : {0.0f, -1.0f, NAN, INFINITY}) {
        const Smoother bad = Smoother::create(rate);
        EXPECT_GE(bad.coeff, 0.0);
        EXPECT_LE(bad.coeff, 1.0);
    }
}

TEST(CoefficientUpdate, ModWheelTakesOverTheDepthUntilItReturnsBelowThreshold) {
    EngineHarness h(programWith({{kModAmt, 0.25f}}));
    // The wheel counts 0.0078 per step, so 100 gives 0.78. No render is needed for the controller
    // to reach update.
    h.send({controller(0, 1, 100)});
    EngineState& e = updated(h);
    EXPECT_DOUBLE_EQ(e.modDepthLeft, 0.78);
    EXPECT_DOUBLE_EQ(e.modDepthRight, -0.78); // auto-pan: right negated
    // The wheel still sets the depth, but ModAmt goes on choosing the mode: above 0.5 the right
    // channel is no longer negated.
    h.program.setValue(kModAmt, 0.75f);
    updated(h);
    EXPECT_DOUBLE_EQ(e.modDepthRight, 0.78);
    h.send({controller(0, 1, 6)}); // 0.0468: back to ModAmt's depth
    updated(h);
    EXPECT_DOUBLE_EQ(e.modDepthLeft, 0.5);
    // Leaves the wheel high, so the depth of 0.5 afterwards shows that reset clears it.
    h.send({controller(0, 1, 127)});
    e.reset();
    updated(h);
    EXPECT_DOUBLE_EQ(e.modDepthLeft, 0.5);
}

TEST(CoefficientUpdate, SampleRateReachesNewNotesAtTheNextBlockButNotSoundingOnes) {
    EngineHarness h;
    h.send({noteOn(0, 60, 100)});
    h.render(16);
    const double step44 = h.engine.lfoStep;
    // A copy, because the next render goes on changing the voice in the engine.
    const Voice sounding = h.engine.voices[0];
    const double smootherCoeff = h.engine.volumeSmoother->coeff;
    h.sampleRate = 88200.0f;
    // The same key again, so that voices 0 and 1 differ in the sample rate they started at.
    h.send({noteOn(0, 60, 100)});
    h.render(16);
    EXPECT_DOUBLE_EQ(h.engine.invSampleRate, 1.0 / 88200.0);
    EXPECT_DOUBLE_EQ(h.engine.lfoStep * 2.0, step44);
    EXPECT_EQ(h.engine.voices[0].increment, sounding.increment);
    EXPECT_EQ(h.engine.voices[0].levelDecay, sounding.levelDecay);
    // Twice the rate halves the increment. The tolerance of 1 allows for truncation: 101 halved
    // and cut to 50 doubles to 100.
    EXPECT_NEAR(h.engine.voices[1].increment * 2.0, sounding.increment, 1.0);
    EXPECT_EQ(h.engine.volumeSmoother->coeff, smootherCoeff); // until the next start
}

} // namespace
} // namespace quillora
