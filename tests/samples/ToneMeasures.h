// Measurements of tones in the sample table, written independently of the
// generator: the engine's table preparation and wrap rule, line spectra of a
// loop, spectral centroid, onset. Used by the sample table tests.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillora::test {

struct Row {
    int firstSample;
    int lastSample;
    int loopLength;
};

// The engine's load-time 50-sample cross-fade into the loop target, applied
// to the rows given (in order), in double precision, truncating toward zero.
void applyLoopCrossfade(std::vector<std::int16_t>& table, std::span<const Row> rows);

// What a voice at pitch ratio 1 reads: one step per frame, the first frame
// already advanced, position > lastSample - 1 jumps back by loopLength.
std::vector<double> playRow(std::span<const std::int16_t> table, const Row& row, int frames);

// Share of the loop's energy (DC excluded) that is not on harmonics of
// `periods` periods per loop, in dB.
double offGridEnergyDb(std::span<const double> loop, int periods);

// Amplitude of harmonic `k` of a loop holding `periods` whole periods.
double harmonicAmplitude(std::span<const double> loop, int periods, int k);

double rms(std::span<const double> x);

// First index whose magnitude reaches 3 % of the peak.
int onsetIndex(std::span<const double> x);

// Magnitude-weighted mean frequency from 20 Hz to 10 kHz under a Hann window.
double spectralCentroid(std::span<const double> segment, double sampleRate);

// The level a listener follows: the mean square over the fewest whole periods
// of f0 that span 10 ms, for a window starting at each sample (dB).
std::vector<double> levelTrack(std::span<const double> x, double sampleRate, double f0);

// How far a tone's level falls from its loudest in the first 300 ms to one
// second later (dB, positive for a fall).
double fallOneSecondAfterPeak(std::span<const double> x, double sampleRate, double f0);

// Mean power of `count` samples from `from` (dB), and the same above edgeHz
// after a fourth-order Butterworth high-pass run from the start of x.
double meanPowerDb(std::span<const double> x, int from, int count);
double highBandPowerDb(std::span<const double> x, double sampleRate, double edgeHz, int from,
                       int count);

} // namespace quillora::test
