// The treble, LFO and gain stages of the frame procedure, on a copy of the
// engine's running state that the renderer takes once per block and writes
// back once. Kernels copy it into a local, so that the recurrences stay in
// registers. Calls nothing.
#pragma once

#include "engine/Smoother.h"

namespace quillora {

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

    // One frame of the voice sums l and r through the three stages.
    template <bool kSettled, typename Sample>
    void frame(double l, double r, Sample& left, Sample& right) {
        lowLeft = (l - lowLeft) * coeff + lowLeft;
        lowRight = (r - lowRight) * coeff + lowRight;
        const double t = kSettled ? treble.value : treble.step(trebleTarget);
        l += (l - lowLeft) * t;
        r += (r - lowRight) * t;
        advanceLfo();
        l += l * depthLeft * c;
        r += r * depthRight * c;
        const double g = kSettled ? volume.value : volume.step(gainTarget);
        left = static_cast<Sample>(g * l);
        right = static_cast<Sample>(g * r);
    }

    // The LFO recursion, which every frame runs, voices or not.
    void advanceLfo() {
        s = step * c + s;
        c = c - step * s;
    }
};

} // namespace quillora
