// The block procedure: stretches between queued events, each rendered voice by
// voice into per-frame sums (voices in order, so every sum is formed exactly as
// a frame-by-frame loop forms it), then the treble, LFO and gain stages frame
// by frame. Allocates nothing, takes no lock, calls nothing outside engine/.
#include "engine/EngineState.h"

#include "engine/StretchBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace quillora {

namespace {

constexpr int kVoicesPerPass = 4;

// Adds the frames of one voice into the sums. The running state stays in
// locals and is written back once.
//
// Position and fraction run as one 64-bit phase (position << 16 | fraction):
// adding the increment carries the fraction's overflow into the position,
// exactly as "fraction += increment; position += fraction >> 16; keep 16 bits"
// does for the non-negative increments that playNote sets.
template <bool kOverdrive>
void mixOneVoice(Voice& voice, const std::int16_t* table, double drive, double* sumLeft,
                 double* sumRight, int frames) {
    std::int64_t phase = (static_cast<std::int64_t>(voice.position) << 16) | voice.fraction;
    const std::int64_t increment = voice.increment;
    const std::int64_t wrapAt = (static_cast<std::int64_t>(voice.loopEnd) + 1) << 16;
    const std::int64_t jump = static_cast<std::int64_t>(voice.loopLength) << 16;
    const double levelDecay = voice.levelDecay;
    const double gainLeft = voice.gainLeft;
    const double gainRight = voice.gainRight;
    double level = voice.level;
    for (int f = 0; f < frames; ++f) {
        phase += increment;
        if (phase >= wrapAt)
            phase -= jump;
        const std::int64_t position = phase >> 16;
        const std::int64_t fraction = phase & 0xFFFF;
        const std::int64_t a = table[position];
        const std::int64_t b = table[position + 1];
        const auto v = static_cast<std::int32_t>(a + (((b - a) * fraction) >> 16));
        double x = v * level * (1.0 / 32768.0);
        level *= levelDecay;
        if constexpr (kOverdrive) {
            // Selects instead of branching, since the sign of x is
            // unpredictable: "if x > 0: x -= drive x x, not below -level".
            const double driven = std::max(x - drive * x * x, -level);
            x = x > 0.0 ? driven : x;
        }
        sumLeft[f] += x * gainLeft;
        sumRight[f] += x * gainRight;
    }
    voice.position = static_cast<std::int32_t>(phase >> 16);
    voice.fraction = static_cast<std::int32_t>(phase & 0xFFFF);
    voice.level = level;
}

using Double2 = double __attribute__((vector_size(16)));

// The same for four voices, with the floating-point work done two voices at a
// time in vector registers (GCC/Clang vector extension, no intrinsics); every
// lane computes exactly what the scalar kernel computes, and the sums are still
// formed voice by voice in order.
template <bool kOverdrive>
void mixFourVoices(Voice* voice, const std::int16_t* table, double drive, double* sumLeft,
                   double* sumRight, int frames) {
    std::int64_t phase[4], increment[4], wrapAt[4], jump[4];
    for (int k = 0; k < 4; ++k) {
        phase[k] = (static_cast<std::int64_t>(voice[k].position) << 16) | voice[k].fraction;
        increment[k] = voice[k].increment;
        wrapAt[k] = (static_cast<std::int64_t>(voice[k].loopEnd) + 1) << 16;
        jump[k] = static_cast<std::int64_t>(voice[k].loopLength) << 16;
    }
    Double2 level01 = {voice[0].level, voice[1].level};
    Double2 level23 = {voice[2].level, voice[3].level};
    const Double2 decay01 = {voice[0].levelDecay, voice[1].levelDecay};
    const Double2 decay23 = {voice[2].levelDecay, voice[3].levelDecay};
    const Double2 left01 = {voice[0].gainLeft, voice[1].gainLeft};
    const Double2 left23 = {voice[2].gainLeft, voice[3].gainLeft};
    const Double2 right01 = {voice[0].gainRight, voice[1].gainRight};
    const Double2 right23 = {voice[2].gainRight, voice[3].gainRight};
    const Double2 scale = {1.0 / 32768.0, 1.0 / 32768.0};
    const Double2 drive2 = {drive, drive};
    const Double2 zero = {0.0, 0.0};
    for (int f = 0; f < frames; ++f) {
        std::int32_t v[4];
        for (int k = 0; k < 4; ++k) {
            phase[k] += increment[k];
            if (phase[k] >= wrapAt[k])
                phase[k] -= jump[k];
            const std::int64_t position = phase[k] >> 16;
            const std::int64_t fraction = phase[k] & 0xFFFF;
            const std::int64_t a = table[position];
            const std::int64_t b = table[position + 1];
            v[k] = static_cast<std::int32_t>(a + (((b - a) * fraction) >> 16));
        }
        Double2 x01 = {static_cast<double>(v[0]), static_cast<double>(v[1])};
        Double2 x23 = {static_cast<double>(v[2]), static_cast<double>(v[3])};
        x01 = x01 * level01 * scale;
        x23 = x23 * level23 * scale;
        level01 = level01 * decay01;
        level23 = level23 * decay23;
        if constexpr (kOverdrive) {
            Double2 d01 = x01 - drive2 * x01 * x01;
            Double2 d23 = x23 - drive2 * x23 * x23;
            d01 = d01 < -level01 ? -level01 : d01;
            d23 = d23 < -level23 ? -level23 : d23;
            x01 = x01 > zero ? d01 : x01;
            x23 = x23 > zero ? d23 : x23;
        }
        const Double2 l01 = x01 * left01, l23 = x23 * left23;
        const Double2 r01 = x01 * right01, r23 = x23 * right23;
        double l = sumLeft[f];
        double r = sumRight[f];
        l += l01[0];
        l += l01[1];
        l += l23[0];
        l += l23[1];
        r += r01[0];
        r += r01[1];
        r += r23[0];
        r += r23[1];
        sumLeft[f] = l;
        sumRight[f] = r;
    }
    for (int k = 0; k < 4; ++k) {
        voice[k].position = static_cast<std::int32_t>(phase[k] >> 16);
        voice[k].fraction = static_cast<std::int32_t>(phase[k] & 0xFFFF);
    }
    voice[0].level = level01[0];
    voice[1].level = level01[1];
    voice[2].level = level23[0];
    voice[3].level = level23[1];
}

// Without drive and with non-negative levels the overdrive changes nothing
// (x - 0 x x is x, and x > 0 is never below -level), so it is left out.
bool needsDrive(const Voice* voice, int count, double drive) {
    bool needed = drive != 0.0;
    for (int k = 0; k < count; ++k)
        needed = needed || !(voice[k].level >= 0.0) || !(voice[k].levelDecay >= 0.0);
    return needed;
}

void mixFour(Voice* voice, const std::int16_t* table, double drive, double* sumLeft,
             double* sumRight, int frames) {
    if (needsDrive(voice, kVoicesPerPass, drive))
        mixFourVoices<true>(voice, table, drive, sumLeft, sumRight, frames);
    else
        mixFourVoices<false>(voice, table, drive, sumLeft, sumRight, frames);
}

void mixOne(Voice& voice, const std::int16_t* table, double drive, double* sumLeft,
            double* sumRight, int frames) {
    if (needsDrive(&voice, 1, drive))
        mixOneVoice<true>(voice, table, drive, sumLeft, sumRight, frames);
    else
        mixOneVoice<false>(voice, table, drive, sumLeft, sumRight, frames);
}

} // namespace

template <typename Sample>
void EngineState::renderStretch(Sample* left, Sample* right, std::int32_t frames) {
    Smoother treble = *trebleSmoother;
    Smoother volume = *volumeSmoother;
    const double coeff = trebleCoeff;
    const double trebleTarget = trebleGain;
    const double step = lfoStep;
    const double depthLeft = modDepthLeft;
    const double depthRight = modDepthRight;
    const double gainTarget = masterGain;
    double lowLeft = trebleLowLeft;
    double lowRight = trebleLowRight;
    double s = lfoSin;
    double c = lfoCos;

    while (frames > 0) {
        const int n = std::min<std::int32_t>(frames, kMaxRenderStretch);
        const int voicesInUse = activeVoices;
        double* sumLeft = stretch->left.data();
        double* sumRight = stretch->right.data();
        if (voicesInUse > 0) {
            std::fill_n(sumLeft, n, 0.0);
            std::fill_n(sumRight, n, 0.0);
            int i = 0;
            for (; i + kVoicesPerPass <= voicesInUse; i += kVoicesPerPass)
                mixFour(&voices[i], samples, drive, sumLeft, sumRight, n);
            for (; i < voicesInUse; ++i)
                mixOne(voices[i], samples, drive, sumLeft, sumRight, n);
        }

        // With no voice the sums are +0 for every frame: read no buffer then.
        const auto stages = [&](auto silent) {
            for (int f = 0; f < n; ++f) {
                double l = 0.0;
                double r = 0.0;
                if constexpr (!decltype(silent)::value) {
                    l = sumLeft[f];
                    r = sumRight[f];
                }
                lowLeft = (l - lowLeft) * coeff + lowLeft;
                lowRight = (r - lowRight) * coeff + lowRight;
                const double t = treble.step(trebleTarget);
                l += (l - lowLeft) * t;
                r += (r - lowRight) * t;
                s = step * c + s;
                c = c - step * s;
                l += l * depthLeft * c;
                r += r * depthRight * c;
                const double g = volume.step(gainTarget);
                left[f] = static_cast<Sample>(g * l);
                right[f] = static_cast<Sample>(g * r);
            }
        };
        if (voicesInUse > 0)
            stages(std::false_type{});
        else
            stages(std::true_type{});
        left += n;
        right += n;
        frames -= n;
    }

    trebleLowLeft = lowLeft;
    trebleLowRight = lowRight;
    lfoSin = s;
    lfoCos = c;
    *trebleSmoother = treble;
    *volumeSmoother = volume;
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
