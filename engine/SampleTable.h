// The one sample table shared by every engine in the process: copied from the
// embedded data and loop-cross-faded exactly once, on first use. Calls
// resources/ (embeddedSampleData) only.
#pragma once

#include "engine/KeyGroup.h"

#include <cstdint>
#include <span>

namespace quillora {

// Prepares the table on the first call (safe against concurrent first calls
// from several threads); later calls return the same prepared table.
// Any thread; not meant for the audio thread's first call.
const std::int16_t* sharedSampleTable();

// Whether the shared table's neighbouring values differ by at most
// kNarrowInterpolationStep, so that (b - a) x fraction fits 32 bits and the
// vector voice mix may run. Checked once, when the table is prepared. Any thread.
bool sharedSampleTableFitsNarrowInterpolation();
inline constexpr int kNarrowInterpolationStep = 32767;
bool neighboursDifferAtMost(std::span<const std::int16_t> table, int limit);

// The loop cross-fade applied to rows 0 to 27. Exposed for tests; any thread,
// on a table that no other thread reads meanwhile.
void crossFadeLoops(std::span<std::int16_t> table, std::span<const KeyGroup> groups);

} // namespace quillora
