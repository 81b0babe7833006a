// The 33 key group rows (11 key ranges x soft, medium, hard) as the engine
// plays them, seen from samplegen: the engine's own header-only table, so the
// tones are written into exactly the stretches that are played.
#pragma once

#include "engine/KeyGroups.h"
#include "engine/Limits.h"

#include <array>

namespace quillora::samplegen {

using KeyGroupRow = KeyGroup;

inline constexpr int kRowsPerRange = 3;
inline constexpr int kNumRanges = 11;

inline constexpr const std::array<KeyGroupRow, kNumKeyGroups>& kKeyGroupRows = kKeyGroupTable;

// Rows whose loop end the engine cross-fades over 50 samples when it prepares
// the table; the others play their loops exactly as stored.
inline constexpr int kNumCrossfadedRows = kCrossFadedRows;

inline constexpr int rootKeyOfRow(int row) {
    return kKeyGroupRows[static_cast<std::size_t>(row - row % kRowsPerRange)].rootKey;
}

// Rows 28 and 31 play the stretch of the row before them.
inline constexpr bool sharesStretchWithPreviousRow(int row) {
    return row > 0 && kKeyGroupRows[static_cast<std::size_t>(row)].firstSample ==
                          kKeyGroupRows[static_cast<std::size_t>(row - 1)].firstSample;
}

} // namespace quillora::samplegen
