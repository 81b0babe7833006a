// The value-to-text functions of the thirteen value boxes: each writes what
// the host's display of its parameters writes for the same value (the one
// set of texts in core/ParameterText). UI thread, at each redraw.
#pragma once

#include "gui/CParamDisplay.h"

#include <string>

namespace quillora {

std::string formatFineTune(float value);   // Tuning
std::string formatRandomTune(float value); // Random
std::string formatModRate(float value);    // ModRate
std::string formatModAmount(float value);  // ModAmt
std::string formatBipolar(float value);    // Hardness, Treble
std::string formatPercent(float value);    // Overdrv, Decay, Release, VelSens, Volume
std::string formatPolyphony(float value);  // MaxPoly
std::string formatStereo(float value);     // Stereo

// The function of the box of parameter `index` (0..12).
gui::CParamDisplay::ValueToString tooltipText(int index);

} // namespace quillora
