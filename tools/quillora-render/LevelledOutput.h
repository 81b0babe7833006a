// The level of the written file: a fixed gain, or normalisation of the peak
// to a level (no limiter), and the measured peak and RMS. Sits between the
// renderer and the WavWriter; the plug-in's own level is never touched.
// Normalising needs the peak of the whole render before its first sample is
// written: the caller renders twice, the first time into measure(). Memory
// stays bounded whatever the length (a long render would not fit in it).
#pragma once

#include "WavWriter.h"

#include <cstdint>
#include <optional>

namespace quillora::render {

struct LevelChoice {
    double gainDb = 0.0;
    std::optional<double> normalizeDbfs; // peak level wanted, when given
};

class LevelledOutput {
public:
    LevelledOutput(WavWriter& wav, const LevelChoice& choice);

    void measure(const float* left, const float* right, int frames);
    void write(const float* left, const float* right, int frames);
    void finish();

    // After finish(): the gain applied and the written level.
    double gainDb() const { return gainDb_; }
    bool silent() const { return peak_ == 0.0f; }
    double peakDbfs() const;
    double rmsDbfs() const;

private:
    void settleGain();

    WavWriter& wav_;
    bool normalize_;
    bool settled_;
    double targetDbfs_;
    double gainDb_;
    float gain_;
    float loudest_ = 0.0f; // of what measure() was given
    float peak_ = 0.0f;
    double sumOfSquares_ = 0.0;
    std::uint64_t samples_ = 0;
};

} // namespace quillora::render
