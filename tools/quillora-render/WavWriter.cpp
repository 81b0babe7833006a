#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sndfile.h>
#include <stdexcept>
#include <unistd.h>

namespace quillora::render {

namespace fs = std::filesystem;

WavWriter::WavWriter(const std::string& path, int sampleRate, SampleFormat format)
    : path_(path), integer_(format != SampleFormat::float32) {
    fs::path target(path);
    std::error_code error;
    if (fs::is_directory(target, error))
        throw std::runtime_error(path + ": is a directory");
    // Hidden and unique, in the target's directory so that the rename is
    // atomic; short, so that any name the target may have still leaves room.
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    temporary_ = (dir / (".quillora-render-" + std::to_string(getpid()) + ".part")).string();

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | (format == SampleFormat::pcm16   ? SF_FORMAT_PCM_16
                                   : format == SampleFormat::pcm24 ? SF_FORMAT_PCM_24
                                                                   : SF_FORMAT_FLOAT);
    file_ = sf_open(temporary_.c_str(), SFM_WRITE, &info);
    if (file_ == nullptr)
        throw std::runtime_error(path + ": cannot write (" + sf_strerror(nullptr) + ")");
    if (integer_)
        sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_set_string(file_, SF_STR_SOFTWARE, "quillora-render");
}

WavWriter::~WavWriter() {
    if (file_ != nullptr) {
        sf_close(file_);
        std::error_code error;
        fs::remove(temporary_, error);
    }
}

void WavWriter::write(const float* left, const float* right, int frames) {
    while (frames > 0) {
        int n = std::min(frames, 4096);
        for (int i = 0; i < n; ++i) {
            interleaved_[2 * i] = left[i];
            interleaved_[2 * i + 1] = right[i];
            if (integer_)
                clipped_ += (std::fabs(left[i]) > 1.0f) + (std::fabs(right[i]) > 1.0f);
        }
        if (sf_writef_float(file_, interleaved_, n) != n)
            throw std::runtime_error(path_ + ": write failed (" + sf_strerror(file_) + ")");
        left += n;
        right += n;
        frames -= n;
    }
}

void WavWriter::commit() {
    SNDFILE* file = file_;
    file_ = nullptr;
    if (sf_close(file) != 0) {
        std::error_code error;
        fs::remove(temporary_, error);
        throw std::runtime_error(path_ + ": cannot finish the file");
    }
    std::error_code error;
    fs::rename(temporary_, path_, error);
    if (error) {
        std::string why = error.message();
        fs::remove(temporary_, error);
        throw std::runtime_error(path_ + ": cannot write (" + why + ")");
    }
}

} // namespace quillora::render
