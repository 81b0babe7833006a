// The block procedure: stretches between queued events, each rendered voice by
// voice into per-frame sums (voices in order, so every sum is formed exactly as
// a frame-by-frame loop forms it), then the treble, LFO and gain stages frame
// by frame. Allocates nothing, takes no lock, calls nothing outside engine/.
#include "engine/EngineState.h"

#include "engine/StretchBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quillora {

namespace {

// Adds one voice's frames into the sums; the voice's running state stays in
// locals and is written back once.
void mixVoice(Voice& voice, const std::int16_t* table, double drive, double* sumLeft,
              double* sumRight, int frames) {
    const std::int32_t increment = voice.increment;
    const std::int32_t loopEnd = voice.loopEnd;
    const std::int32_t loopLength = voice.loopLength;
    const double levelDecay = voice.levelDecay;
    const double gainLeft = voice.gainLeft;
    const double gainRight = voice.gainRight;
    std::int32_t fraction = voice.fraction;
    std::int32_t position = voice.position;
    double level = voice.level;
    for (int f = 0; f < frames; ++f) {
        fraction += increment;
        position += fraction >> 16;
        fraction &= 0xFFFF;
        if (position > loopEnd)
            position -= loopLength;
        const std::int32_t a = table[position];
        const std::int32_t b = table[position + 1];
        // 64-bit product: adjacent samples may differ by more than 32767.
        const std::int32_t v =
            a + static_cast<std::int32_t>((static_cast<std::int64_t>(b - a) * fraction) >> 16);
        double x = v * level * (1.0 / 32768.0);
        level *= levelDecay;
        if (x > 0.0) {
            x = x - drive * x * x;
            if (x < -level)
                x = -level;
        }
        sumLeft[f] += x * gainLeft;
        sumRight[f] += x * gainRight;
    }
    voice.fraction = fraction;
    voice.position = position;
    voice.level = level;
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
        std::fill_n(sumLeft, n, 0.0);
        std::fill_n(sumRight, n, 0.0);
        for (int i = 0; i < voicesInUse; ++i)
            mixVoice(voices[i], samples, drive, sumLeft, sumRight, n);

        for (int f = 0; f < n; ++f) {
            double l = sumLeft[f];
            double r = sumRight[f];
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
