/*
 * Builds one process-wide sample table and hands out a read-only pointer to it. Both accessors
 * share a once flag, so whichever comes first runs the copy, cross-fade and step check while
 * concurrent callers wait.
 */
#include "engine/SampleTable.h"

#include "engine/KeyGroups.h"
#include "engine/Limits.h"
#include "resources/SampleData.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace quillora {

namespace {

std::array<std::int16_t, kSampleTableLength> table{};
std::once_flag prepared;
bool narrowInterpolation = false; // written once, under the once_flag

void prepare() {
    const auto data = embeddedSampleData();
    const auto n = std::min<std::size_t>(data.size(), table.size());
    std::copy_n(data.begin(), n, table.begin());
    // Row 28 repeats row 27's stretch, so ending at row 27 blends it once.
    crossFadeLoops(table, std::span<const KeyGroup>(kKeyGroupTable).first(kCrossFadedRows));
    narrowInterpolation = neighboursDifferAtMost(table, kNarrowInterpolationStep);
}

} // namespace

void crossFadeLoops(std::span<std::int16_t> t, std::span<const KeyGroup> groups) {
    for (const KeyGroup& g : groups) {
        int j = g.lastSample;
        int i = g.lastSample - g.loopLength;
        // For row 0, t[8476] becomes t[4076] (8476 - 4400), then t[8475] takes 98% of t[4075] and
        // 2% of itself, fading out over about 50 samples.
        double x = 1.0;
        while (x > 0.0) {
            t[j] = static_cast<std::int16_t>(t[i] * x + (1.0 - x) * t[j]);
            --j;
            --i;
            x -= 0.02;
        }
    }
}

bool neighboursDifferAtMost(std::span<const std::int16_t> t, int limit) {
    for (std::size_t i = 1; i < t.size(); ++i) {
        // Subtracted as int, so a step up to 65535 cannot wrap.
        const int step = t[i] - t[i - 1];
        if (step > limit || step < -limit)
            return false;
    }
    return true;
}

const std::int16_t* sharedSampleTable() {
    std::call_once(prepared, prepare);
    return table.data();
}

bool sharedSampleTableFitsNarrowInterpolation() {
    std::call_once(prepared, prepare);
    return narrowInterpolation;
}

} // namespace quillora
