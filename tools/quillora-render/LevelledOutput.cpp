/*
 * Scales stereo blocks by a single gain on their way to the WavWriter and tracks the peak and sum
 * of squares of the scaled samples. A fixed gain is settled at construction. When normalising, it
 * comes from the loudest sample measure() has seen, and the first write() or finish() settles it,
 * so later measure() calls no longer change it.
 */
#include "LevelledOutput.h"

#include <algorithm>
#include <cmath>

namespace quillora::render {

namespace {

double decibels(double ratio) {
    return ratio > 0.0 ? 20.0 * std::log10(ratio) : -999.0;
}

} // namespace

LevelledOutput::LevelledOutput(WavWriter& wav, const LevelChoice& choice)
    : wav_(wav), normalize_(choice.normalizeDbfs.has_value()), settled_(!normalize_),
      targetDbfs_(choice.normalizeDbfs.value_or(0.0)), gainDb_(choice.gainDb),
      gain_(static_cast<float>(std::pow(10.0, choice.gainDb / 20.0))) {}

void LevelledOutput::measure(const float* left, const float* right, int frames) {
    for (int i = 0; i < frames; ++i)
        loudest_ = std::max({loudest_, std::fabs(left[i]), std::fabs(right[i])});
}

// Replaces the gain given at construction: a target of -6 dBFS over a measured peak of 0.25 gives
// 0.501 / 0.25, a factor of about 2.0 or +6.0 dB.
void LevelledOutput::settleGain() {
    // Silence stays silence: there is no peak to move.
    const double gain = loudest_ > 0.0f ? std::pow(10.0, targetDbfs_ / 20.0) / loudest_ : 1.0;
    gainDb_ = decibels(gain);
    gain_ = static_cast<float>(gain);
    settled_ = true;
}

void LevelledOutput::write(const float* left, const float* right, int frames) {
    if (!settled_)
        settleGain();
    constexpr int kChunk = 4096;
    float l[kChunk], r[kChunk];
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        for (int i = 0; i < n; ++i) {
            l[i] = gain_ == 1.0f ? left[i] : left[i] * gain_;
            r[i] = gain_ == 1.0f ? right[i] : right[i] * gain_;
            peak_ = std::max({peak_, std::fabs(l[i]), std::fabs(r[i])});
            sumOfSquares_ += static_cast<double>(l[i]) * l[i] + static_cast<double>(r[i]) * r[i];
        }
        // Counts left and right samples separately, matching the two squares added per frame, so
        // the RMS is one figure over both channels.
        samples_ += 2 * static_cast<std::uint64_t>(n);
        wav_.write(l, r, n);
        left += n;
        right += n;
        frames -= n;
    }
}

void LevelledOutput::finish() {
    if (!settled_)
        settleGain();
    wav_.finish();
}

double LevelledOutput::peakDbfs() const {
    return decibels(peak_);
}

double LevelledOutput::rmsDbfs() const {
    return samples_ ? decibels(std::sqrt(sumOfSquares_ / static_cast<double>(samples_))) : -999.0;
}

} // namespace quillora::render
