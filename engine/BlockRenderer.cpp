// The block procedure: stretches between queued events, each rendered by the
// voice mix into per-frame sums (voices in order, so every sum is formed exactly
// as a frame-by-frame loop forms it), then the treble, LFO and gain stages frame
// by frame. Allocates nothing, takes no lock, calls nothing outside engine/.
#include "engine/EngineState.h"

#include "engine/StretchBuffer.h"
#include "engine/VoiceMix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace quillora {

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
        double* sums = stretch->sums.data();
        if (voicesInUse > 0) {
            std::fill_n(sums, 2 * n, 0.0);
            mixVoices(voices.data(), voicesInUse, samples, drive, sums, n);
        }

        const auto stages = [&](auto sounding) {
            for (int f = 0; f < n; ++f) {
                double l = 0.0;
                double r = 0.0;
                if constexpr (decltype(sounding)::value) {
                    l = sums[2 * f];
                    r = sums[2 * f + 1];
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
        // No voice and both filter states zero: the states stay +0 (the
        // coefficient is within 0..1), so the treble term is +0 times t. The
        // smoothers and the LFO still run; every output is formed as above.
        const auto quiet = [&] {
            for (int f = 0; f < n; ++f) {
                const double t = treble.step(trebleTarget);
                const double x = 0.0 + 0.0 * t;
                s = step * c + s;
                c = c - step * s;
                const double g = volume.step(gainTarget);
                left[f] = static_cast<Sample>(g * (x + x * depthLeft * c));
                right[f] = static_cast<Sample>(g * (x + x * depthRight * c));
            }
            lowLeft = 0.0;
            lowRight = 0.0;
        };
        if (voicesInUse > 0)
            stages(std::true_type{});
        else if (lowLeft == 0.0 && lowRight == 0.0 && coeff >= 0.0 && coeff <= 1.0)
            quiet();
        else
            stages(std::false_type{});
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
