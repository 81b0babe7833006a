// The constant 33-row key group table and the row choice of a note-on.
// Owns nothing mutable; calls nothing.
#pragma once

#include "engine/KeyGroup.h"
#include "engine/Limits.h"

#include <array>

namespace quillora {

// 11 key ranges of three velocity layers (soft, medium, hard).
extern const std::array<KeyGroup, kNumKeyGroups> kKeyGroupTable;

struct KeyGroupChoice {
    int rangeRow; // first row of the key range: gives rootKey
    int layerRow; // the velocity layer: gives the sample stretch
};

// Any key and shift: the search stops at the last range, so it never leaves
// the table. Either thread.
KeyGroupChoice chooseKeyGroup(const KeyGroup* groups, int key, int velocity, int keyShift);

} // namespace quillora
