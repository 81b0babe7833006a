// Writes a stereo WAV through libsndfile into a temporary file beside the
// target, renamed over it only by commit(): a failed or interrupted render
// never leaves a half-written file under the target's name.
#pragma once

#include <cstdint>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace quillora::render {

enum class SampleFormat { pcm16, pcm24, float32 };

class WavWriter {
public:
    // Throws std::runtime_error with a one-line reason.
    WavWriter(const std::string& path, int sampleRate, SampleFormat format);
    ~WavWriter(); // removes the temporary file unless committed
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    void write(const float* left, const float* right, int frames);
    void commit();

    // Samples beyond full scale, which integer formats clip.
    std::uint64_t clippedSamples() const { return clipped_; }

private:
    std::string path_;
    std::string temporary_;
    SNDFILE* file_ = nullptr;
    bool integer_;
    std::uint64_t clipped_ = 0;
    float interleaved_[2 * 4096];
};

} // namespace quillora::render
