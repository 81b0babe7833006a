// Brings an oversampled signal down to the table rate through a linear-phase
// Kaiser-window low-pass, so that the pickup's upper harmonics do not fold
// back. Zero-phase: output sample i is centred on input sample 4 i.
#pragma once

#include <vector>

namespace quillora::samplegen {

class Decimator {
public:
    Decimator();

    // Input before index 0 counts as silence; the input must reach
    // reach() samples past the last output's centre.
    std::vector<double> decimate(const std::vector<double>& input, int outputCount) const;

    static constexpr int kHalfTaps = 255;
    int reach() const { return kHalfTaps; }

private:
    std::vector<double> taps_; // 2 * kHalfTaps + 1
};

} // namespace quillora::samplegen
