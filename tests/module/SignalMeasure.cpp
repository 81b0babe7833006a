/*
 * Reduces a stretch of float samples to single numbers a test can compare: level, largest
 * magnitude, fundamental frequency, and whether each value is finite. The functions share no
 * state, and those that take a range first clip its end to the vector's size. An empty or reversed
 * range gives 0.0 instead of an error.
 */
#include "SignalMeasure.h"

#include <algorithm>
#include <cmath>

namespace quillora::test {

double rms(const std::vector<float>& x, size_t from, size_t to) {
    to = std::min(to, x.size());
    if (to <= from)
        return 0.0;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

double peak(const std::vector<float>& x, size_t from, size_t to) {
    double p = 0.0;
    for (size_t i = from; i < std::min(to, x.size()); ++i)
        p = std::max(p, static_cast<double>(std::fabs(x[i])));
    return p;
}

bool allFinite(const std::vector<float>& x) {
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
}

double pitch(const std::vector<float>& x, size_t from, size_t to, double sampleRate, double minHz,
             double maxHz) {
    to = std::min(to, x.size());
    auto minLag = static_cast<size_t>(sampleRate / maxHz);
    auto maxLag = static_cast<size_t>(sampleRate / minHz) + 1;
    // At 48000 Hz with limits of 40 and 2000 Hz the lags run from 24 to 1201, so fewer than 2402
    // samples give 0.0.
    if (to <= from || to - from < 2 * maxLag)
        return 0.0;
    size_t window = to - from - maxLag;
    std::vector<double> r(maxLag + 2, 0.0);
    for (size_t lag = minLag; lag <= maxLag + 1; ++lag) {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (size_t i = from; i < from + window; ++i) {
            double a = x[i], b = x[i + lag];
            xy += a * b;
            xx += a * a;
            yy += b * b;
        }
        // Dividing by both energies makes the score independent of level; a silent stretch scores
        // 0 instead of dividing by zero.
        r[lag] = xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
    }
    double best = *std::max_element(r.begin() + static_cast<long>(minLag), r.end());
    if (best < 0.5)
        return 0.0;
    // The first peak close to the best one is the period, not a multiple of it.
    for (size_t lag = minLag + 1; lag <= maxLag; ++lag) {
        if (r[lag] >= 0.97 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            // Fits a parabola through the three scores to place the peak between whole lags: 0.9,
            // 1.0, 0.96 give a shift of about +0.21. Three equal scores make denom 0 and keep the
            // whole lag.
            double denom = a - 2.0 * b + c;
            double shift = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
            return sampleRate / (static_cast<double>(lag) + shift);
        }
    }
    return 0.0;
}

} // namespace quillora::test
