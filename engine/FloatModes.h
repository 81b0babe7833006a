// The floating-point modes of the thread that computes the sound. A host sets
// its audio thread's modes as it likes: many flush subnormal results to zero,
// which turns the subnormal floats at the end of a decay into zeros and gives
// another sound than the same instrument elsewhere. The engine's work runs in
// the default modes (round to nearest, subnormals kept, no traps) and the
// host's come back after. The control register of x86-64 (MXCSR) and 64-bit
// ARM (FPCR); on other processors nothing is read or changed. Calls nothing
// outside engine/; any thread, real-time safe.
#pragma once

#include <cstdint>

namespace quillora {

// The calling thread's control register, and setting it.
std::uint64_t floatModes();
void setFloatModes(std::uint64_t modes);

// What a host that flushes subnormals adds to the register (results and, on
// x86-64, inputs); 0 on processors this does not know.
extern const std::uint64_t kFlushSubnormalModes;

// While it lives, the thread computes in the default modes; the modes it found
// are set again when it goes. For the audio thread's event-list and render
// calls.
class DefaultFloatModes {
public:
    DefaultFloatModes();
    ~DefaultFloatModes();
    DefaultFloatModes(const DefaultFloatModes&) = delete;
    DefaultFloatModes& operator=(const DefaultFloatModes&) = delete;

private:
    std::uint64_t found_;
};

} // namespace quillora
