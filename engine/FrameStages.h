// The treble, LFO and gain stages of the frame procedure, on a copy of the
// engine's running state that the renderer takes once per block and writes
// back once. Kernels copy it into a local, so that the recurrences stay in
// registers. Calls nothing.
#pragma once

#include "engine/Smoother.h"

namespace quillora {

// Left and right side by side: each lane does what the frame procedure does for
// its channel, in the same order.
using StereoPair = double __attribute__((vector_size(16)));

struct FrameStages {
    Smoother treble;
    Smoother volume;
    double coeff;
    double trebleTarget;
    double step;
    double depthLeft;
    double depthRight;
    double gainTarget;
    double lowLeft;
    double lowRight;
    double s;
    double c;

    // Both smoothers return their own value at every step, bit for bit: with
    // kSettled the kernels leave the steps out.
    bool settled() const { return treble.settled(trebleTarget) && volume.settled(gainTarget); }

    // One frame of the voice sums (left, right) through the three stages.
    template <bool kSettled, typename Sample>
    void frame(StereoPair sum, StereoPair& low, StereoPair depth, Sample& left, Sample& right) {
        low = (sum - low) * coeff + low;
        const double t = kSettled ? treble.value : treble.step(trebleTarget);
        sum += (sum - low) * t;
        advanceLfo();
        sum += sum * depth * c;
        const double g = kSettled ? volume.value : volume.step(gainTarget);
        sum = g * sum;
        left = static_cast<Sample>(sum[0]);
        right = static_cast<Sample>(sum[1]);
    }

    // The LFO recursion, which every frame runs, voices or not.
    void advanceLfo() {
        s = step * c + s;
        c = c - step * s;
    }
};

} // namespace quillora
