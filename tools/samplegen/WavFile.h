// Writes 16-bit PCM WAV files for listening and spectrograms.
#pragma once

#include <span>
#include <string>

namespace quillora::samplegen {

// Interleaved samples, clipped to -1..1. Returns false when the file cannot be
// written.
bool writeWav(const std::string& path, std::span<const double> samples, int channels,
              int sampleRate);

} // namespace quillora::samplegen
