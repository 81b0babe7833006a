// The built-in demo: about twenty seconds that show the instrument off — soft
// to hard playing across the keyboard, pedalled chords, then the "Autopan"
// (program 3) and "Tremolo" (program 4) factory programs.
#pragma once

#include "MidiSequence.h"

namespace quillora::render {

MidiSequence demoPhrase();

// The demo's chords at full touch would pass full scale at Volume 1; this
// Volume (a gain of about -14 dB) keeps its peaks a few dB below.
inline constexpr float kDemoVolume = 0.45f;

} // namespace quillora::render
