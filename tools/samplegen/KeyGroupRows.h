// The 33 key group rows (11 key ranges x soft, medium, hard) as the engine
// plays them: where each tone lies in the table and how it loops. samplegen
// keeps its own copy so that it builds without the engine; the table test
// checks the generated data against these same numbers.
#pragma once

#include <array>

namespace quillora::samplegen {

struct KeyGroupRow {
    int rootKey; // first row of a range only, 0 elsewhere
    int highKey; // first row of a range only, 0 elsewhere
    int firstSample;
    int lastSample;
    int loopLength;
};

inline constexpr int kRowsPerRange = 3;
inline constexpr int kNumRanges = 11;

inline constexpr std::array<KeyGroupRow, 33> kKeyGroupRows{{
    {36, 39, 0, 8476, 4400},         {0, 0, 8477, 16248, 4903},    {0, 0, 16249, 34565, 6398},
    {43, 45, 34566, 41384, 3938},    {0, 0, 41385, 45760, 1633},   {0, 0, 45761, 65211, 5245},
    {48, 51, 65212, 72897, 2937},    {0, 0, 72898, 78626, 2203},   {0, 0, 78627, 100387, 6368},
    {55, 57, 100388, 116297, 10452}, {0, 0, 116298, 127661, 5217}, {0, 0, 127662, 144113, 3099},
    {60, 63, 144114, 152863, 4284},  {0, 0, 152864, 173107, 3916}, {0, 0, 173108, 192734, 2937},
    {67, 69, 192735, 204598, 4732},  {0, 0, 204599, 218995, 4733}, {0, 0, 218996, 233801, 2285},
    {72, 75, 233802, 248011, 4098},  {0, 0, 248012, 265287, 4099}, {0, 0, 265288, 282255, 3609},
    {79, 81, 282256, 293776, 2446},  {0, 0, 293777, 312566, 6278}, {0, 0, 312567, 330200, 2283},
    {84, 87, 330201, 348889, 2689},  {0, 0, 348890, 365675, 4370}, {0, 0, 365676, 383661, 5225},
    {91, 93, 383662, 393372, 2811},  {0, 0, 383662, 393372, 2811}, {0, 0, 393373, 406045, 4522},
    {96, 999, 406046, 414486, 2306}, {0, 0, 406046, 414486, 2306}, {0, 0, 414487, 422408, 2169},
}};

// Rows whose loop end the engine cross-fades over 50 samples when it prepares
// the table; the others play their loops exactly as stored.
inline constexpr int kNumCrossfadedRows = 28;

inline constexpr int rootKeyOfRow(int row) {
    return kKeyGroupRows[static_cast<std::size_t>(row - row % kRowsPerRange)].rootKey;
}

// Rows 28 and 31 play the stretch of the row before them.
inline constexpr bool sharesStretchWithPreviousRow(int row) {
    return row > 0 && kKeyGroupRows[static_cast<std::size_t>(row)].firstSample ==
                          kKeyGroupRows[static_cast<std::size_t>(row - 1)].firstSample;
}

} // namespace quillora::samplegen
