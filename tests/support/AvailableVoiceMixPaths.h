// The voice-mix paths this machine can run, for tests and benchmarks alike
// (no test framework needed).
#pragma once

#include "engine/VoiceMix.h"

#include <vector>

namespace quillora::test {

inline std::vector<VoiceMixPath> availableVoiceMixPaths() {
    std::vector<VoiceMixPath> paths;
    for (VoiceMixPath path : kVoiceMixPaths)
        if (voiceMixPathAvailable(path))
            paths.push_back(path);
    return paths;
}

} // namespace quillora::test
