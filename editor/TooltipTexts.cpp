/*
 * Gives each value box a function that takes only the value: it fixes a parameter index and leaves
 * the formatting to parameterValueText through textAs. tooltipText picks the function by index.
 */
#include "editor/TooltipTexts.h"

#include "core/ParameterText.h"
#include "engine/EngineState.h"

#include <array>

namespace quillora {

namespace {
// The text of a parameter whose formula the function shares.
std::string textAs(int index, float value) {
    // Zero-filled and one longer than kParameterTextChars, so a text of that full length still
    // ends in a zero for the std::string built from it.
    std::array<char, kParameterTextChars + 1> text{};
    parameterValueText(index, value, text);
    return text.data();
}
} // namespace

std::string formatFineTune(float value) {
    return textAs(kTuning, value);
}
std::string formatRandomTune(float value) {
    return textAs(kRandom, value);
}
std::string formatModRate(float value) {
    return textAs(kModRate, value);
}
std::string formatModAmount(float value) {
    return textAs(kModAmt, value);
}
std::string formatBipolar(float value) {
    return textAs(kHardness, value);
}
std::string formatPercent(float value) {
    return textAs(kDecay, value);
}
std::string formatPolyphony(float value) {
    return textAs(kMaxPoly, value);
}
std::string formatStereo(float value) {
    return textAs(kStereo, value);
}

gui::CParamDisplay::ValueToString tooltipText(int index) {
    switch (index) {
    case kTuning:
        return formatFineTune;
    case kRandom:
        return formatRandomTune;
    case kModRate:
        return formatModRate;
    case kModAmt:
        return formatModAmount;
    case kHardness:
    case kTreble:
        return formatBipolar;
    case kMaxPoly:
        return formatPolyphony;
    case kStereo:
        return formatStereo;
    // Volume, for example, gets formatPercent and so is written with Decay's formula; an index
    // outside 0..12 ends here too.
    default:
        return formatPercent;
    }
}

} // namespace quillora
