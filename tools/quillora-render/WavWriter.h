// Writes a stereo WAV file (16-bit or 24-bit PCM, 32-bit float) to an
// OutputTarget. The header's sizes are written last where the output can be
// rewritten; a stream (a pipe, a FIFO, a device) gets the streaming values,
// 0xFFFFFFFF, since its length is not known in advance. Integer samples are
// clipped at full scale; float samples are written as they are.
#pragma once

#include "OutputTarget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillora::render {

enum class SampleFormat { pcm16, pcm24, float32 };

int bytesPerSample(SampleFormat format);

class WavWriter {
public:
    // Throws std::runtime_error with a one-line reason, as do the others.
    WavWriter(OutputTarget& target, int sampleRate, SampleFormat format);

    void write(const float* left, const float* right, int frames);
    // Writes what is buffered and the final header, then commits the target.
    void finish();

    // Samples beyond full scale, which integer formats clip.
    std::uint64_t clippedSamples() const { return clipped_; }
    // Whether any byte has gone to the target (the header waits in the buffer).
    bool wroteAny() const { return wroteAny_; }

private:
    std::vector<std::uint8_t> header(std::uint64_t dataBytes) const;
    void put(float sample);
    void flush();
    void writeAt(const std::uint8_t* bytes, size_t size, std::int64_t at);

    OutputTarget& target_;
    int sampleRate_;
    SampleFormat format_;
    std::uint64_t dataBytes_ = 0;
    std::uint64_t clipped_ = 0;
    bool wroteAny_ = false;
    std::vector<std::uint8_t> buffer_;
};

} // namespace quillora::render
