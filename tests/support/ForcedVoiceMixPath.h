// The voice-mix paths this machine can run, a scope that makes every engine
// of the test process take one of them, and a fixture that runs a test once
// on each.
#pragma once

#include "engine/VoiceMix.h"
#include "support/AvailableVoiceMixPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace quillora::test {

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

// Derive a test's fixture from this and instantiate it with
// INSTANTIATE_TEST_SUITE_P(EveryVoiceMixPath, Fixture, everyVoiceMixPath(),
// voiceMixPathTestName): each run forces its path throughout.
class OnEveryVoiceMixPath : public ::testing::TestWithParam<VoiceMixPath> {
    ForcedVoiceMixPath path_{GetParam()};
};

inline auto everyVoiceMixPath() {
    return ::testing::ValuesIn(availableVoiceMixPaths());
}

inline std::string voiceMixPathTestName(const ::testing::TestParamInfo<VoiceMixPath>& info) {
    return voiceMixPathName(info.param);
}

} // namespace quillora::test
