// The voice-mix paths this machine can run, and a scope that makes every
// engine of the test process take one of them.
#pragma once

#include "engine/VoiceMix.h"

#include <vector>

namespace quillora::test {

inline std::vector<VoiceMixPath> availableVoiceMixPaths() {
    std::vector<VoiceMixPath> paths;
    for (VoiceMixPath path : {VoiceMixPath::scalar, VoiceMixPath::sse2, VoiceMixPath::avx2})
        if (voiceMixPathAvailable(path))
            paths.push_back(path);
    return paths;
}

class ForcedVoiceMixPath {
public:
    explicit ForcedVoiceMixPath(VoiceMixPath path) : previous_(voiceMixPath()) {
        forceVoiceMixPath(path);
    }
    ~ForcedVoiceMixPath() { forceVoiceMixPath(previous_); }
    ForcedVoiceMixPath(const ForcedVoiceMixPath&) = delete;
    ForcedVoiceMixPath& operator=(const ForcedVoiceMixPath&) = delete;

private:
    VoiceMixPath previous_;
};

} // namespace quillora::test
