/*
 * The pitch is found in two stages. A coarse scan scores each whole-sample lag in the allowed
 * range and takes the first strong peak as the period; the period is then sharpened at lags of 2,
 * 4, 8 and more periods, where a given error in lag matters less. Scores are divided by the energy
 * of both windows, so loudness does not affect them.
 */
#include "support/PitchMeasure.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillora::test {

double measurePitch(std::span<const double> x, double sampleRate, double minHz, double maxHz) {
    const int minLag = static_cast<int>(sampleRate / maxHz);
    const int maxLag = static_cast<int>(sampleRate / minHz) + 1;
    // The largest lag scored is maxLag + 1, and n is chosen so that its last read, x[n + maxLag],
    // is the final sample. Signals too short for that return 0.
    const int n = static_cast<int>(x.size()) - maxLag - 1;
    if (n <= 0 || minLag < 1)
        return 0.0;
    const auto correlation = [&](int lag, int length) {
        double cross = 0.0, e0 = 0.0, e1 = 0.0;
        for (int i = 0; i < length; ++i) {
            cross += x[i] * x[i + lag];
            e0 += x[i] * x[i];
            e1 += x[i + lag] * x[i + lag];
        }
        return (e0 > 0.0 && e1 > 0.0) ? cross / std::sqrt(e0 * e1) : 0.0;
    };
    // Offset of the vertex of a parabola through three neighbouring scores, leaning towards the
    // higher side: 0.5, 1.0, 0.8 gives about +0.21.
    const auto refine = [](double a, double b, double c) {
        const double denom = a - 2.0 * b + c;
        return denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
    };
    std::vector<double> score(maxLag + 2, 0.0);
    for (int lag = minLag; lag <= maxLag + 1; ++lag)
        score[lag] = correlation(lag, n);
    // The first lag that comes close to the best peak: avoids octave errors
    // towards multiples of the period.
    double best = 0.0;
    for (int lag = minLag + 1; lag <= maxLag; ++lag)
        best = std::max(best, score[lag]);
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
        if (score[lag] >= 0.9 * best && score[lag] >= score[lag - 1] &&
            score[lag] >= score[lag + 1]) {
            // Refined at ever larger multiples of the period within half the
            // signal: the error of a peak's position shrinks by the multiple.
            double period = lag + refine(score[lag - 1], score[lag], score[lag + 1]);
            const int half = static_cast<int>(x.size()) / 2;
            // The bound keeps the highest lag read, centre + 4, below half, so a window of half
            // the signal still fits behind it.
            for (int m = 2; (m + 0.5) * period + 4 < half; m *= 2) {
                const int centre = static_cast<int>(std::lround(m * period));
                int bestLag = centre;
                double bestScore = -2.0;
                for (int l = centre - 3; l <= centre + 3; ++l) {
                    const double c = correlation(l, half);
                    if (c > bestScore) {
                        bestScore = c;
                        bestLag = l;
                    }
                }
                const double shift = refine(correlation(bestLag - 1, half), bestScore,
                                            correlation(bestLag + 1, half));
                // For a period of 100.3 and m = 2 the search centres on 201; a peak found at 200.9
                // makes the period 100.45.
                period = (bestLag + shift) / m;
            }
            return sampleRate / period;
        }
    }
    return 0.0;
}

} // namespace quillora::test
