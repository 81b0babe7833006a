/*
 * Scales stereo blocks on their way to the WavWriter and measures what is written. With a fixed
 * gain each block goes straight through pass(); when normalising, blocks pile up in memory until
 * finish() knows the peak and sends them through pass() in one go. Call finish() once, after the
 * last write().
 */
#include "LevelledOutput.h"

#include <algorithm>
#include <cmath>

namespace quillora::render {

namespace {

// A ratio of zero has no finite logarithm, so silence is reported as -999.
double decibels(double ratio) {
    return ratio > 0.0 ? 20.0 * std::log10(ratio) : -999.0;
}

} // namespace

// Decibels become an amplitude factor: -6 dB gives about 0.501.
LevelledOutput::LevelledOutput(WavWriter& wav, const LevelChoice& choice)
    : wav_(wav), normalize_(choice.normalizeDbfs.has_value()),
      targetDbfs_(choice.normalizeDbfs.value_or(0.0)), gainDb_(choice.gainDb),
      gain_(static_cast<float>(std::pow(10.0, choice.gainDb / 20.0))) {}

void LevelledOutput::write(const float* left, const float* right, int frames) {
    if (normalize_) {
        left_.insert(left_.end(), left, left + frames);
        right_.insert(right_.end(), right, right + frames);
    } else {
        pass(left, right, frames, gain_);
    }
}

void LevelledOutput::pass(const float* left, const float* right, int frames, float gain) {
    constexpr int kChunk = 4096;
    float l[kChunk], r[kChunk];
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        for (int i = 0; i < n; ++i) {
            l[i] = gain == 1.0f ? left[i] : left[i] * gain;
            r[i] = gain == 1.0f ? right[i] : right[i] * gain;
            peak_ = std::max({peak_, std::fabs(l[i]), std::fabs(r[i])});
            sumOfSquares_ += static_cast<double>(l[i]) * l[i] + static_cast<double>(r[i]) * r[i];
        }
        // Two samples per frame, to match the sum, which covers both channels.
        samples_ += 2 * static_cast<std::uint64_t>(n);
        wav_.write(l, r, n);
        left += n;
        right += n;
        frames -= n;
    }
}

void LevelledOutput::finish() {
    if (normalize_) {
        float loudest = 0.0f;
        for (size_t i = 0; i < left_.size(); ++i)
            loudest = std::max({loudest, std::fabs(left_[i]), std::fabs(right_[i])});
        // Silence stays silence: there is no peak to move.
        const double gain = loudest > 0.0f ? std::pow(10.0, targetDbfs_ / 20.0) / loudest : 1.0;
        // Replaces the chosen gain with the one found: a peak of 0.5 and a target of -1 dBFS give
        // 0.891 / 0.5 = 1.78, about 5 dB.
        gainDb_ = decibels(gain);
        pass(left_.data(), right_.data(), static_cast<int>(left_.size()), static_cast<float>(gain));
    }
    wav_.finish();
}

double LevelledOutput::peakDbfs() const {
    return decibels(peak_);
}

double LevelledOutput::rmsDbfs() const {
    return samples_ ? decibels(std::sqrt(sumOfSquares_ / static_cast<double>(samples_))) : -999.0;
}

} // namespace quillora::render
