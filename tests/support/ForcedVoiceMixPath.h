// A scope that makes every engine of the test process take one voice-mix path
// at every voice count (or choose by voice count again), and a fixture that
// runs a test once on each available path and once with the choice by count.
#pragma once

#include "engine/VoiceMix.h"
#include "support/AvailableVoiceMixPaths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillora::test {

class ForcedVoiceMixPath {
public:
    // nullopt: the path is chosen by the voice count.
    explicit ForcedVoiceMixPath(std::optional<VoiceMixPath> path)
        : previous_(forcedVoiceMixPath()) {
        forceVoiceMixPath(path);
    }
    ~ForcedVoiceMixPath() { forceVoiceMixPath(previous_); }
    ForcedVoiceMixPath(const ForcedVoiceMixPath&) = delete;
    ForcedVoiceMixPath& operator=(const ForcedVoiceMixPath&) = delete;

private:
    std::optional<VoiceMixPath> previous_;
};

// Derive a test's fixture from this and instantiate it with
// INSTANTIATE_TEST_SUITE_P(EveryVoiceMixPath, Fixture, everyVoiceMixPath(),
// voiceMixPathTestName): each run forces its path throughout, the last one
// (nullopt) leaves the choice to the voice count.
class OnEveryVoiceMixPath : public ::testing::TestWithParam<std::optional<VoiceMixPath>> {
    ForcedVoiceMixPath path_{GetParam()};
};

inline auto everyVoiceMixPath() {
    std::vector<std::optional<VoiceMixPath>> modes;
    for (VoiceMixPath path : availableVoiceMixPaths())
        modes.emplace_back(path);
    modes.emplace_back(std::nullopt);
    return ::testing::ValuesIn(modes);
}

inline std::string
voiceMixPathTestName(const ::testing::TestParamInfo<std::optional<VoiceMixPath>>& info) {
    return info.param ? voiceMixPathName(*info.param) : "by_voice_count";
}

} // namespace quillora::test
