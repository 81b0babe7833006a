// One program: thirteen parameter values and a name of at most 24 bytes.
// Values are relaxed atomics because the audio thread reads them while the
// host's or the editor's thread writes them; each value is read whole.
// Names are touched only off the audio thread.
#pragma once

#include "engine/Limits.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <iosfwd>
#include <string_view>

namespace quillora {

class Program {
public:
    Program() { setName(""); }
    Program(const Program& other) { *this = other; }
    Program& operator=(const Program& other) {
        if (this != &other) {
            for (int i = 0; i < kNumParameters; ++i)
                setValue(i, other.value(i));
            std::memcpy(name_, other.name_, sizeof(name_));
        }
        return *this;
    }

    // Either thread.
    float value(int index) const { return values_[index].load(std::memory_order_relaxed); }
    void setValue(int index, float v) { values_[index].store(v, std::memory_order_relaxed); }

    // Never from the audio thread.
    const char* name() const { return name_; }
    // Keeps the first 24 bytes, zero-fills the rest of the field.
    void setName(std::string_view text) {
        std::memset(name_, 0, sizeof(name_));
        std::memcpy(name_, text.data(), std::min<size_t>(text.size(), kProgramNameBytes));
    }

    // The program line of preset and bank files (defined in presets/). Never
    // from the audio thread. writeLine appends the line with its CR LF end;
    // parseLine takes a line without its end and leaves the program as it was
    // when the line has fewer than 13 space-separated tokens.
    std::ostream& writeLine(std::ostream& out) const;
    void parseLine(std::string_view line);

private:
    std::array<std::atomic<float>, kNumParameters> values_{};
    char name_[kProgramNameBytes + 1]{};
};

} // namespace quillora
