// The block procedure: stretches between queued events. In each, the voice mix
// forms the per-frame sums (voices in order, so every sum is formed exactly as
// a frame-by-frame loop forms it), in a pass of its own or, for a few voices on
// the scalar path, inside the frame loop; the treble, LFO and gain stages run
// frame by frame. Work whose result is known bit for bit is left out: the steps
// of settled smoothers, and without voices everything but the LFO and the
// zeros it writes. Allocates nothing, takes no lock, calls nothing outside
// engine/.
#include "engine/EngineState.h"

#include "engine/FrameStages.h"
#include "engine/ScalarVoice.h"
#include "engine/StretchBuffer.h"
#include "engine/VoiceMix.h"
#include "engine/VoiceMixPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quillora {

namespace {

// Voice sums from a pass of the voice mix, or zeros, through the stages.
template <bool kSettled, bool kSounding, typename Sample>
void stagesFromSums(FrameStages& state, const double* sums, Sample* left, Sample* right, int n) {
    FrameStages st = state;
    StereoPair low = {st.lowLeft, st.lowRight};
    const StereoPair depth = {st.depthLeft, st.depthRight};
    for (int f = 0; f < n; ++f) {
        StereoPair sum = {0.0, 0.0};
        if constexpr (kSounding)
            sum = StereoPair{sums[2 * f], sums[2 * f + 1]};
        st.frame<kSettled>(sum, low, depth, left[f], right[f]);
    }
    st.lowLeft = low[0];
    st.lowRight = low[1];
    state = st;
}

// A few voices mixed inside the frame loop, in order, as the frame procedure
// forms the sums: their work runs beside the LFO's dependent chain. The
// envelopes of voice pairs run side by side.
template <int kVoices, bool kOverdrive, bool kSettled, typename Sample>
__attribute__((noinline)) void mixInFrames(FrameStages& state, Voice* voices,
                                           const std::int16_t* table, double drive, Sample* left,
                                           Sample* right, int n) {
    constexpr int kPairs = kVoices / 2;
    FrameStages st = state;
    StereoPair low = {st.lowLeft, st.lowRight};
    const StereoPair depth = {st.depthLeft, st.depthRight};
    ScalarVoice v[kVoices];
    StereoPair gains[kVoices];
    Double2 level[kPairs + 1], decay[kPairs + 1];
    for (int k = 0; k < kVoices; ++k) {
        v[k] = ScalarVoice(voices[k]);
        gains[k] = StereoPair{v[k].gainLeft, v[k].gainRight};
    }
    for (int p = 0; p < kPairs; ++p) {
        level[p] = Double2{v[2 * p].level, v[2 * p + 1].level};
        decay[p] = Double2{v[2 * p].levelDecay, v[2 * p + 1].levelDecay};
    }
    for (int f = 0; f < n; ++f) {
        StereoPair sum = {0.0, 0.0};
        for (int p = 0; p < kPairs; ++p) {
            const Double2 values = {static_cast<double>(v[2 * p].interpolate(table)),
                                    static_cast<double>(v[2 * p + 1].interpolate(table))};
            const Double2 x = envelopeTwo<kOverdrive>(values, level[p], decay[p], drive);
            sum += x[0] * gains[2 * p];
            sum += x[1] * gains[2 * p + 1];
        }
        if constexpr (kVoices % 2 != 0)
            sum += v[kVoices - 1].template next<kOverdrive>(table, drive) * gains[kVoices - 1];
        st.frame<kSettled>(sum, low, depth, left[f], right[f]);
    }
    for (int p = 0; p < kPairs; ++p) {
        v[2 * p].level = level[p][0];
        v[2 * p + 1].level = level[p][1];
    }
    for (int k = 0; k < kVoices; ++k)
        v[k].storeTo(voices[k]);
    st.lowLeft = low[0];
    st.lowRight = low[1];
    state = st;
}

template <int kVoices = 1, typename Sample>
void mixInFrames(FrameStages& st, Voice* voices, int count, const std::int16_t* table, double drive,
                 Sample* left, Sample* right, int n) {
    if constexpr (kVoices < kFramewiseVoices) {
        if (count > kVoices) {
            mixInFrames<kVoices + 1>(st, voices, count, table, drive, left, right, n);
            return;
        }
    }
    const bool overdrive = needsDrive(voices, kVoices, drive);
    const bool settled = st.settled();
    if (overdrive && settled)
        mixInFrames<kVoices, true, true>(st, voices, table, drive, left, right, n);
    else if (overdrive)
        mixInFrames<kVoices, true, false>(st, voices, table, drive, left, right, n);
    else if (settled)
        mixInFrames<kVoices, false, true>(st, voices, table, drive, left, right, n);
    else
        mixInFrames<kVoices, false, false>(st, voices, table, drive, left, right, n);
}

// No voice and both filter states zero: the states stay +0 (the coefficient
// is within 0..1), so the treble term is +0 times t. The smoothers and the LFO
// still run; every output is formed as in FrameStages::frame.
template <typename Sample>
void zeroSumFrames(FrameStages& state, Sample* left, Sample* right, int n) {
    FrameStages st = state;
    for (int f = 0; f < n; ++f) {
        const double t = st.treble.step(st.trebleTarget);
        const double x = 0.0 + 0.0 * t;
        st.advanceLfo();
        const double g = st.volume.step(st.gainTarget);
        left[f] = static_cast<Sample>(g * (x + x * st.depthLeft * st.c));
        right[f] = static_cast<Sample>(g * (x + x * st.depthRight * st.c));
    }
    st.lowLeft = 0.0;
    st.lowRight = 0.0;
    state = st;
}

// The same while t, the depths, c and g are finite: x is then +0, so is
// x + x * depth * c, and each output is g * +0. Only the LFO and a smoother
// that has not settled still step. Once a value is not finite it stays so, so
// the values at the end tell; if one is not, nothing changes and this answers
// false.
template <bool kTrebleGlides, bool kVolumeGlides, typename Sample>
bool lfoOnlyFrames(FrameStages& state, Sample* left, Sample* right, int n) {
    FrameStages st = state;
    for (int f = 0; f < n; ++f) {
        if constexpr (kTrebleGlides)
            st.treble.step(st.trebleTarget);
        st.advanceLfo();
        const double g = kVolumeGlides ? st.volume.step(st.gainTarget) : st.volume.value;
        const auto zero = static_cast<Sample>(g * 0.0);
        left[f] = zero;
        right[f] = zero;
    }
    if (!std::isfinite(st.c) || !std::isfinite(st.treble.value) || !std::isfinite(st.volume.value))
        return false;
    st.lowLeft = 0.0;
    st.lowRight = 0.0;
    state = st;
    return true;
}

// A stretch without voices, in the cheapest of the three forms above that
// gives the full formula's bits for the state it starts from.
template <typename Sample>
void framesWithoutVoices(FrameStages& st, Sample* left, Sample* right, int n) {
    if (st.lowLeft != 0.0 || st.lowRight != 0.0 || !(st.coeff >= 0.0 && st.coeff <= 1.0)) {
        stagesFromSums<false, false>(st, nullptr, left, right, n);
        return;
    }
    if (std::isfinite(st.depthLeft) && std::isfinite(st.depthRight)) {
        const bool trebleGlides = !st.treble.settled(st.trebleTarget);
        const bool volumeGlides = !st.volume.settled(st.gainTarget);
        bool done;
        if (trebleGlides && volumeGlides)
            done = lfoOnlyFrames<true, true>(st, left, right, n);
        else if (trebleGlides)
            done = lfoOnlyFrames<true, false>(st, left, right, n);
        else if (volumeGlides)
            done = lfoOnlyFrames<false, true>(st, left, right, n);
        else
            done = lfoOnlyFrames<false, false>(st, left, right, n);
        if (done)
            return;
    }
    zeroSumFrames(st, left, right, n);
}

} // namespace

template <typename Sample>
void EngineState::renderStretch(Sample* left, Sample* right, std::int32_t frames) {
    FrameStages st{*trebleSmoother, *volumeSmoother, trebleCoeff,   trebleGain,
                   lfoStep,         modDepthLeft,    modDepthRight, masterGain,
                   trebleLowLeft,   trebleLowRight,  lfoSin,        lfoCos};
    while (frames > 0) {
        const int n = std::min<std::int32_t>(frames, kMaxRenderStretch);
        const int count = activeVoices;
        const VoiceMixPath path = count > 0 ? voiceMixPath(count) : VoiceMixPath::scalar;
        if (count == 0) {
            framesWithoutVoices(st, left, right, n);
        } else if (mixedInFrameLoop(path, count)) {
            mixInFrames(st, voices.data(), count, samples, drive, left, right, n);
        } else {
            double* sums = stretch->sums.data();
            std::fill_n(sums, 2 * n, 0.0);
            mixVoices(path, voices.data(), count, samples, drive, sums, n);
            if (st.settled())
                stagesFromSums<true, true>(st, sums, left, right, n);
            else
                stagesFromSums<false, true>(st, sums, left, right, n);
        }
        left += n;
        right += n;
        frames -= n;
    }
    *trebleSmoother = st.treble;
    *volumeSmoother = st.volume;
    trebleLowLeft = st.lowLeft;
    trebleLowRight = st.lowRight;
    lfoSin = st.s;
    lfoCos = st.c;
}

template <typename Sample>
void EngineState::renderBlock(const Program& program, Sample* left, Sample* right, std::int32_t n) {
    if (!trebleSmoother || !volumeSmoother) {
        std::fill_n(left, std::max<std::int32_t>(n, 0), Sample(0));
        std::fill_n(right, std::max<std::int32_t>(n, 0), Sample(0));
        beginEventList();
        return;
    }
    if (n > 0) {
        const bool tremolo = program.value(kModAmt) > 0.5f;
        std::int32_t p = 0;
        // By count rather than by end mark: a block longer than the mark's
        // frame must not run past the queue.
        for (int e = 0; e < queuedEvents; ++e) {
            const std::int32_t* triple = &pendingEvents[e * 3];
            const std::int32_t s = std::min(triple[0], n);
            if (s > p) {
                renderStretch(left + p, right + p, s - p);
                p = s;
            }
            if (p >= n)
                break;
            if (activeVoices == 0 && tremolo) {
                lfoSin = -0.7071;
                lfoCos = 0.7071;
            }
            playNote(triple[1], triple[2], program);
        }
        if (p < n)
            renderStretch(left + p, right + p, n - p);
    }
    finishBlock();
}

void EngineState::finishBlock() {
    if (std::fabs(trebleLowLeft) < 1e-10)
        trebleLowLeft = 0.0;
    if (std::fabs(trebleLowRight) < 1e-10)
        trebleLowRight = 0.0;
    // A glide towards 0 would otherwise end on subnormals and stay there.
    for (Smoother* sm : {&*trebleSmoother, &*volumeSmoother}) {
        if (std::fabs(sm->value) < 1e-30)
            sm->value = 0.0;
    }
    for (int i = 0; i < activeVoices; ++i) {
        if (voices[i].level < 1e-4) {
            --activeVoices;
            voices[i] = voices[activeVoices];
        }
    }
    beginEventList();
    publishActiveVoices();
}

void EngineState::render(const Program& program, float* left, float* right, std::int32_t n) {
    renderBlock(program, left, right, n);
}

void EngineState::render(const Program& program, double* left, double* right, std::int32_t n) {
    renderBlock(program, left, right, n);
}

} // namespace quillora
