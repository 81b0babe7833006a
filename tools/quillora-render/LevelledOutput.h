// The level of the written file: a fixed gain, or normalisation of the peak
// to a level (a second pass over the whole rendered float audio, no
// limiter), and the measured peak and RMS. Sits between the renderer and the
// WavWriter; the plug-in's own level is never touched.
#pragma once

#include "WavWriter.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillora::render {

struct LevelChoice {
    double gainDb = 0.0;
    std::optional<double> normalizeDbfs; // peak level wanted, when given
};

class LevelledOutput {
public:
    LevelledOutput(WavWriter& wav, const LevelChoice& choice);

    // Normalising keeps every block until finish(); otherwise they go on at once.
    void write(const float* left, const float* right, int frames);
    void finish();

    // After finish(): the gain applied and the written level.
    double gainDb() const { return gainDb_; }
    double peakDbfs() const;
    double rmsDbfs() const;

private:
    void pass(const float* left, const float* right, int frames, float gain);

    WavWriter& wav_;
    bool normalize_;
    double targetDbfs_;
    double gainDb_;
    float gain_;
    float peak_ = 0.0f;
    double sumOfSquares_ = 0.0;
    std::uint64_t samples_ = 0;
    std::vector<float> left_, right_;
};

} // namespace quillora::render
