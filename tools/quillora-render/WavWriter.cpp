/*
 * Turns stereo float frames into little-endian bytes gathered in one buffer, which goes to the
 * target whenever it fills. The constructor puts a first header at the front of that buffer, so
 * nothing reaches the target before the first flush. The count of data bytes grows with each
 * write() call, and finish() needs the total to rewrite the header, so it must come once, after
 * the last write().
 */
#include "WavWriter.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace quillora::render {

namespace {

constexpr std::uint32_t kStreaming = 0xFFFFFFFFu;
constexpr size_t kBufferBytes = 1u << 16;
constexpr std::uint16_t kPcmTag = 1, kFloatTag = 3;

// Emits the least significant byte first whatever the host's byte order: 48000 (0xBB80) in four
// bytes becomes 80 BB 00 00.
void le(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void tag(std::vector<std::uint8_t>& out, const char* fourCharacters) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(fourCharacters[i]));
}

} // namespace

int bytesPerSample(SampleFormat format) {
    return format == SampleFormat::pcm16 ? 2 : format == SampleFormat::pcm24 ? 3 : 4;
}

WavWriter::WavWriter(OutputTarget& target, int sampleRate, SampleFormat format)
    : target_(target), sampleRate_(sampleRate), format_(format) {
    buffer_.reserve(kBufferBytes + 16);
    buffer_ = header(target_.seekable() ? 0 : std::uint64_t{kStreaming});
}

// Float data carries a fact chunk (frames per channel), as the format asks of
// every non-PCM file.
std::vector<std::uint8_t> WavWriter::header(std::uint64_t dataBytes) const {
    const bool isFloat = format_ == SampleFormat::float32;
    const std::uint32_t sampleBytes = static_cast<std::uint32_t>(bytesPerSample(format_));
    const bool streaming = dataBytes == kStreaming;
    const std::uint32_t data = static_cast<std::uint32_t>(dataBytes);
    const std::uint32_t fmtBytes = isFloat ? 18 : 16;
    const std::uint32_t factBytes = isFloat ? 12 : 0;
    std::vector<std::uint8_t> h;
    tag(h, "RIFF");
    // The RIFF size counts what follows its own field: 100 frames of 16-bit PCM give 4 + 8 + 16 +
    // 0 + 8 + 400 = 436. The data size must fit 32 bits; main.cpp refuses longer performances
    // before rendering.
    le(h, streaming ? kStreaming : 4 + 8 + fmtBytes + factBytes + 8 + data + (data & 1), 4);
    tag(h, "WAVE");
    tag(h, "fmt ");
    le(h, fmtBytes, 4);
    le(h, isFloat ? kFloatTag : kPcmTag, 2);
    le(h, 2, 2);
    le(h, static_cast<std::uint32_t>(sampleRate_), 4);
    le(h, static_cast<std::uint32_t>(sampleRate_) * 2 * sampleBytes, 4);
    le(h, 2 * sampleBytes, 2);
    le(h, 8 * sampleBytes, 2);
    if (isFloat) {
        le(h, 0, 2); // no extension
        tag(h, "fact");
        le(h, 4, 4);
        le(h, streaming ? kStreaming : data / (2 * sampleBytes), 4);
    }
    tag(h, "data");
    le(h, data, 4);
    return h;
}

void WavWriter::put(float sample) {
    if (format_ == SampleFormat::float32) {
        std::uint32_t bits;
        std::memcpy(&bits, &sample, 4);
        le(buffer_, bits, 4);
        return;
    }
    const bool wide = format_ == SampleFormat::pcm24;
    const double full = wide ? 8388607.0 : 32767.0;
    // Counted before the clamp hides it; float samples have already returned and never count.
    if (std::fabs(sample) > 1.0f)
        ++clipped_;
    // The scale is symmetric: in 16-bit, 1.0 gives 32767 and -1.0 gives -32767.
    const double scaled = std::nearbyint(std::fmax(-1.0, std::fmin(1.0, sample)) * full);
    le(buffer_, static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)), wide ? 3 : 2);
}

void WavWriter::write(const float* left, const float* right, int frames) {
    for (int i = 0; i < frames; ++i) {
        put(left[i]);
        put(right[i]);
        if (buffer_.size() >= kBufferBytes)
            flush();
    }
    dataBytes_ += static_cast<std::uint64_t>(frames) * 2 * bytesPerSample(format_);
}

void WavWriter::flush() {
    writeAt(buffer_.data(), buffer_.size(), -1);
    buffer_.clear();
}

// At -1: where the output stands; otherwise at that offset.
void WavWriter::writeAt(const std::uint8_t* bytes, size_t size, std::int64_t at) {
    // A write may accept only part of the bytes, so the loop resumes after the last one taken. A
    // zero return sets no errno and is reported as a full disk.
    while (size > 0) {
        const ssize_t n = at < 0 ? ::write(target_.descriptor(), bytes, size)
                                 : pwrite(target_.descriptor(), bytes, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error(target_.name() + ": write failed (" +
                                     std::strerror(n < 0 ? errno : ENOSPC) + ")" +
                                     target_.keptNote());
        wroteAny_ = true;
        bytes += n;
        size -= static_cast<size_t>(n);
        if (at >= 0)
            at += n;
    }
}

void WavWriter::finish() {
    if (dataBytes_ & 1)
        buffer_.push_back(0); // chunks are padded to an even length
    flush();
    if (target_.seekable()) {
        // The format has not changed, so this header is as long as the first one and covers it
        // without touching samples.
        const std::vector<std::uint8_t> h = header(dataBytes_);
        writeAt(h.data(), h.size(), target_.start());
    }
    target_.commit();
}

} // namespace quillora::render
