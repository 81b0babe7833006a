// The listening material: every range's root at the three layers, a
// chromatic run over the keyboard and chords, each held long enough to pass
// its loop many times.
#pragma once

#include "tools/samplegen/AuditionPlayer.h"

#include <string>
#include <vector>

namespace quillora::samplegen {

struct AuditionScene {
    std::string name; // file name without extension
    std::vector<AuditionNote> notes;
    double seconds;
};

std::vector<AuditionScene> auditionScenes();

} // namespace quillora::samplegen
