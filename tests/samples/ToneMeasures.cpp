/*
 * Prepares and plays a sample table, then reduces the resulting signal to single figures or a
 * level curve that a test can compare. The loop measures evaluate single DFT bins, which works for
 * a loop of any length, while the centroid pads its segment for the radix-2 transform. The decibel
 * results are floored at 1e-30 before the logarithm, so silence or a rounding residue cannot
 * produce minus infinity or NaN there.
 */
#include "samples/ToneMeasures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace quillora::test {
namespace {

// In-place forward transform without scaling; the length must be a power of two, because both the
// reordering and the butterflies halve it down to 1.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // j follows i with its bits reversed, by adding one from the top bit downwards: for n = 8 it
    // runs 4, 2, 6, 1 and so on. Swapping only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * std::numbers::pi / static_cast<double>(len);
        for (std::size_t i = 0; i < n; i += len) {
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> w = std::polar(1.0, ang * static_cast<double>(k));
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// One DFT bin of a loop, with the angle reduced exactly modulo the length.
std::complex<double> loopBin(std::span<const double> loop, long long k) {
    // Signed, so that k * i and the remainder stay in one type; the product must fit in 64 bits.
    const auto n = static_cast<long long>(loop.size());
    std::complex<double> acc = 0.0;
    for (long long i = 0; i < n; ++i) {
        const double ang =
            -2.0 * std::numbers::pi * static_cast<double>((k * i) % n) / static_cast<double>(n);
        acc += loop[static_cast<std::size_t>(i)] * std::polar(1.0, ang);
    }
    return acc;
}

} // namespace

void applyLoopCrossfade(std::vector<std::int16_t>& table, std::span<const Row> rows) {
    for (const Row& r : rows) {
        int j = r.lastSample;
        int i = r.lastSample - r.loopLength;
        // Both indices walk backwards from the row's end. The first step has x = 1, so the last
        // sample becomes a copy of the one loopLength earlier; the next mixes 98 % and 2 %. With a
        // positive loopLength, i stays below everything this row has already written, so the
        // source is still unfaded. The row needs enough samples before the loop target for i to
        // stay in range.
        for (double x = 1.0; x > 0; x -= 0.02, --j, --i) {
            const double v = table[static_cast<std::size_t>(i)] * x +
                             (1.0 - x) * table[static_cast<std::size_t>(j)];
            table[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(v);
        }
    }
}

std::vector<double> playRow(std::span<const std::int16_t> table, const Row& row, int frames) {
    std::vector<double> out(static_cast<std::size_t>(frames));
    int pos = row.firstSample;
    for (double& v : out) {
        // With lastSample 20 and loopLength 5, position 19 is followed by 15, so the loop covers
        // 15 to 19 and sample 20 is never read.
        if (++pos > row.lastSample - 1)
            pos -= row.loopLength;
        v = table[static_cast<std::size_t>(pos)];
    }
    return out;
}

double offGridEnergyDb(std::span<const double> loop, int periods) {
    const auto n = static_cast<long long>(loop.size());
    double total = 0.0;
    double mean = 0.0;
    for (double v : loop) {
        total += v * v;
        mean += v;
    }
    const double dc = mean * mean / static_cast<double>(n);
    double onGrid = 0.0;
    // By Parseval, squared bin magnitudes divided by n add up to the total energy. A real signal
    // mirrors bin k at n - k, hence the doubling, except at exactly half the length, which has no
    // twin: for n = 8 and periods = 2, bin 2 counts twice and bin 4 once. periods must be positive
    // for the loop to advance.
    for (long long k = periods; 2 * k <= n; k += periods) {
        const double power = std::norm(loopBin(loop, k)) / static_cast<double>(n);
        onGrid += 2 * k == n ? power : 2.0 * power;
    }
    const double ac = total - dc;
    return 10.0 * std::log10(std::max(ac - onGrid, 1e-30) / ac);
}

double harmonicAmplitude(std::span<const double> loop, int periods, int k) {
    return 2.0 * std::abs(loopBin(loop, static_cast<long long>(periods) * k)) /
           static_cast<double>(loop.size());
}

double rms(std::span<const double> x) {
    double s = 0.0;
    for (double v : x)
        s += v * v;
    return std::sqrt(s / static_cast<double>(x.size()));
}

int onsetIndex(std::span<const double> x) {
    double peak = 0.0;
    for (double v : x)
        peak = std::max(peak, std::fabs(v));
    // A silent signal gives 0, since its first sample already meets a threshold of zero.
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) >= 0.03 * peak)
            return static_cast<int>(i);
    return 0;
}

double spectralCentroid(std::span<const double> segment, double sampleRate) {
    const std::size_t n = segment.size();
    std::size_t size = 1;
    // Zero padding to at least twice the segment makes the bins finer: 1000 samples become 2048.
    while (size < 2 * n)
        size <<= 1;
    std::vector<std::complex<double>> a(size);
    for (std::size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                              static_cast<double>(n - 1));
        a[i] = segment[i] * w;
    }
    fft(a);
    double weighted = 0.0;
    double sum = 0.0;
    for (std::size_t k = 0; k <= size / 2; ++k) {
        const double f = sampleRate * static_cast<double>(k) / static_cast<double>(size);
        if (f < 20.0 || f > 10000.0)
            continue;
        const double m = std::abs(a[k]);
        weighted += f * m;
        sum += m;
    }
    return sum > 0.0 ? weighted / sum : 0.0;
}

std::vector<double> levelTrack(std::span<const double> x, double sampleRate, double f0) {
    // At 440 Hz, 10 ms holds 4.4 periods, rounded up to 5, which is 501 samples at 44100 Hz. Whole
    // periods keep the level from rippling with the waveform.
    const double periods = std::ceil(0.01 * f0);
    const auto width = static_cast<std::size_t>(std::lround(periods * sampleRate / f0));
    std::vector<double> out;
    if (x.size() < width)
        return out;
    double sum = 0.0;
    for (std::size_t i = 0; i < width; ++i)
        sum += x[i] * x[i];
    for (std::size_t i = 0;; ++i) {
        out.push_back(10.0 * std::log10(std::max(sum / static_cast<double>(width), 1e-30)));
        if (i + width >= x.size())
            break;
        // Slides the window by one sample, so the cost per entry does not depend on its width.
        sum += x[i + width] * x[i + width] - x[i] * x[i];
    }
    return out;
}

double fallOneSecondAfterPeak(std::span<const double> x, double sampleRate, double f0) {
    const std::vector<double> level = levelTrack(x, sampleRate, f0);
    const auto attack = std::min(level.size(), static_cast<std::size_t>(0.3 * sampleRate));
    const auto peak = static_cast<std::size_t>(
        std::max_element(level.begin(), level.begin() + static_cast<std::ptrdiff_t>(attack)) -
        level.begin());
    const std::size_t later = peak + static_cast<std::size_t>(sampleRate);
    // A tone too short to have a level one second after the peak gives 0, the same as one that
    // does not fall.
    return later < level.size() ? level[peak] - level[later] : 0.0;
}

double meanPowerDb(std::span<const double> x, int from, int count) {
    double sum = 0.0;
    for (int i = from; i < from + count; ++i)
        sum += x[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
    return 10.0 * std::log10(std::max(sum / count, 1e-30));
}

double highBandPowerDb(std::span<const double> x, double sampleRate, double edgeHz, int from,
                       int count) {
    // Two two-pole sections of a Butterworth high-pass (bilinear transform).
    const double k = std::tan(std::numbers::pi * edgeHz / sampleRate);
    // Filtering starts at the first sample, so the start-up transient can die away before the
    // measured stretch.
    std::vector<double> y(x.begin(), x.begin() + from + count);
    // The two Q values, about 1.31 and 0.54, together give the flat fourth-order response. The
    // second section filters the first one's output in y, with its own state starting from zero.
    for (double q : {1.0 / (2.0 * std::sin(std::numbers::pi / 8.0)),
                     1.0 / (2.0 * std::sin(3.0 * std::numbers::pi / 8.0))}) {
        const double norm = 1.0 / (1.0 + k / q + k * k);
        const double a1 = 2.0 * (k * k - 1.0) * norm;
        const double a2 = (1.0 - k / q + k * k) * norm;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (double& v : y) {
            const double out = norm * (v - 2.0 * x1 + x2) - a1 * y1 - a2 * y2;
            x2 = x1;
            // The input must be saved before v is overwritten with the output.
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return meanPowerDb(y, from, count);
}

} // namespace quillora::test
