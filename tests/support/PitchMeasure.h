// Fundamental frequency of a steady tone by normalised autocorrelation with
// parabolic refinement of the best lag. Independent of the engine.
#pragma once

#include <span>

namespace quillora::test {

// Searches frequencies from minHz to maxHz; returns 0 when nothing is periodic.
double measurePitch(std::span<const double> signal, double sampleRate, double minHz = 20.0,
                    double maxHz = 4000.0);

} // namespace quillora::test
