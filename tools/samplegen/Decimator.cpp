/*
 * Reduces an oversampled signal to the table's rate with a symmetric low-pass filter. The
 * constructor works out the weights once, and decimate evaluates the filter only at the samples it
 * keeps.
 */
#include "tools/samplegen/Decimator.h"

#include "tools/samplegen/TableFormat.h"

#include <cmath>
#include <numbers>

namespace quillora::samplegen {
namespace {

constexpr double kCutoffHz = 13000.0;
// A higher value suppresses more above the cutoff but makes the transition wider.
constexpr double kKaiserBeta = 9.0;

// Sums the power series, each term made from the one before, until a term is too small to change
// the sum.
double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int m = 1; m < 64; ++m) {
        term *= (x / (2.0 * m)) * (x / (2.0 * m));
        sum += term;
        if (term < sum * 1e-18)
            break;
    }
    return sum;
}

} // namespace

Decimator::Decimator() : taps_(2 * kHalfTaps + 1) {
    const double rate = static_cast<double>(kTableRate) * kOversampling;
    const double fc = kCutoffHz / rate;
    const double norm = besselI0(kKaiserBeta);
    double sum = 0.0;
    for (int k = -kHalfTaps; k <= kHalfTaps; ++k) {
        const double r = static_cast<double>(k) / kHalfTaps;
        const double window = besselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / norm;
        const double x = 2.0 * std::numbers::pi * fc * k;
        // At the centre the quotient would be 0/0; its limit is 1.
        const double sinc = k == 0 ? 1.0 : std::sin(x) / x;
        const double h = 2.0 * fc * sinc * window;
        taps_[static_cast<std::size_t>(k + kHalfTaps)] = h;
        sum += h;
    }
    // Makes the weights add up to 1, so a constant input keeps its level.
    for (double& h : taps_)
        h /= sum;
}

std::vector<double> Decimator::decimate(const std::vector<double>& input, int outputCount) const {
    std::vector<double> out(static_cast<std::size_t>(outputCount));
    for (int i = 0; i < outputCount; ++i) {
        // Centring the filter here means the output has no delay.
        const int centre = i * kOversampling;
        double acc = 0.0;
        for (int k = -kHalfTaps; k <= kHalfTaps; ++k) {
            const int j = centre - k;
            // Input before the start counts as silence. The far end is not tested: input must
            // reach kHalfTaps samples past the last centre.
            if (j < 0)
                continue;
            acc +=
                taps_[static_cast<std::size_t>(k + kHalfTaps)] * input[static_cast<std::size_t>(j)];
        }
        out[static_cast<std::size_t>(i)] = acc;
    }
    return out;
}

} // namespace quillora::samplegen
