// How long a stress test runs: QUILLORA_STRESS_SECONDS when set, so CI and a
// developer can bound every stress test by time in one place.
#pragma once

#include <chrono>
#include <cstdlib>

namespace quillora::test {

inline std::chrono::milliseconds stressDuration(std::chrono::milliseconds fallback) {
    const char* seconds = std::getenv("QUILLORA_STRESS_SECONDS");
    return seconds != nullptr
               ? std::chrono::milliseconds(static_cast<int>(std::atof(seconds) * 1000))
               : fallback;
}

} // namespace quillora::test
