// Measurements the sound tests judge by: level and fundamental frequency.
#pragma once

#include <cstddef>
#include <vector>

namespace quillora::test {

// Root mean square of samples [from, to).
double rms(const std::vector<float>& x, size_t from, size_t to);
double peak(const std::vector<float>& x, size_t from, size_t to);
bool allFinite(const std::vector<float>& x);
// Fundamental of samples [from, to) in Hz, by normalised autocorrelation over
// periods between 1/maxHz and 1/minHz; 0 when nothing periodic is found.
double pitch(const std::vector<float>& x, size_t from, size_t to, double sampleRate,
             double minHz = 40.0, double maxHz = 2000.0);

} // namespace quillora::test
