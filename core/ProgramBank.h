// The bank of 99 programs with its default and factory contents, and the wrap
// rule of program selection. Owns the Program records; selection itself (with
// its engine reset and the shell's notification) is the Instrument's.
#pragma once

#include "engine/Limits.h"
#include "engine/Program.h"

#include <array>
#include <span>

namespace quillora {

// Above 98 wraps to 0, below 0 to 98.
constexpr int wrapProgramNumber(int number) {
    return number > kNumPrograms - 1 ? 0 : (number < 0 ? kNumPrograms - 1 : number);
}

class ProgramBank {
public:
    // Every record gets the default values and the name "Empty"; programs 0
    // to 4 are then the factory programs. With the plug-in, on the UI thread.
    ProgramBank();

    // index must lie in 0..98. Values: either thread; names: never the audio thread.
    Program& operator[](int index) { return programs_[static_cast<std::size_t>(index)]; }
    const Program& operator[](int index) const {
        return programs_[static_cast<std::size_t>(index)];
    }
    std::span<Program, kNumPrograms> all() { return programs_; }
    std::span<const Program, kNumPrograms> all() const { return programs_; }

private:
    std::array<Program, kNumPrograms> programs_;
};

// The default record: every slot starts from it. Any thread.
Program defaultProgram();

} // namespace quillora
