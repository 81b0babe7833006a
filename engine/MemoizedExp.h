// One exponential that update takes every block, kept with the bits of the
// argument it was taken of: a block whose argument is the same reuses the
// result, which is the very value the call would return. Audio thread, like
// update; calls only the exponential.
#pragma once

#include "engine/PortableMath.h"

#include <bit>
#include <cstdint>

namespace quillora {

class MemoizedExp {
public:
    double operator()(double x) {
        const auto bits = std::bit_cast<std::uint64_t>(x);
        if (bits != argument_) {
            result_ = portableExp(x);
            argument_ = bits;
        }
        return result_;
    }

private:
    std::uint64_t argument_ = std::bit_cast<std::uint64_t>(0.0);
    double result_ = 1.0; // e^0, exactly
};

} // namespace quillora
