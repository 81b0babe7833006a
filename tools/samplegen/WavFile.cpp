/*
 * Builds a whole 16-bit PCM WAV file in memory, a 44-byte header and then the samples, and writes
 * it in one go, replacing any file at the path.
 */
#include "tools/samplegen/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace quillora::samplegen {
namespace {

// Shifting takes the lowest byte first, so RIFF's little-endian order comes out on any host.
void put32(std::vector<char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::vector<char>& b, std::uint16_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}

} // namespace

bool writeWav(const std::string& path, std::span<const double> samples, int channels,
              int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<char> b;
    b.reserve(44 + dataBytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // Counts what follows this field: 36 more header bytes and the data.
    put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);
    put16(b, static_cast<std::uint16_t>(channels));
    put32(b, static_cast<std::uint32_t>(sampleRate));
    put32(b, static_cast<std::uint32_t>(sampleRate * channels * 2));
    put16(b, static_cast<std::uint16_t>(channels * 2));
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataBytes);
    for (double s : samples) {
        // Full scale maps to +-32767, so -32768 never occurs; 0.5 becomes 16384.
        const double q = std::floor(std::clamp(s, -1.0, 1.0) * 32767.0 + 0.5);
        put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
    f.close(); // the buffered tail reaches the disk, or fails, here
    // A failed open or write leaves the stream's error state set, so this one test covers both.
    return static_cast<bool>(f);
}

} // namespace quillora::samplegen
