// The constant 33-row key group table and the row choice of a note-on.
// Owns nothing mutable; calls nothing.
#pragma once

#include "engine/KeyGroup.h"
#include "engine/Limits.h"

#include <array>

namespace quillora {

// 11 key ranges of three velocity layers (soft, medium, hard). Header-only so
// that tools/samplegen writes its tones into exactly these stretches.
inline constexpr std::array<KeyGroup, kNumKeyGroups> kKeyGroupTable{{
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

struct KeyGroupChoice {
    int rangeRow; // first row of the key range: gives rootKey
    int layerRow; // the velocity layer: gives the sample stretch
};

// Any key and shift: the search stops at the last range, so it never leaves
// the table. Either thread.
KeyGroupChoice chooseKeyGroup(const KeyGroup* groups, int key, int velocity, int keyShift);

} // namespace quillora
