// Where the editor puts things: knob and control rectangles, captions and the
// display. The pictures are drawn to fit these; the editor uses the same
// numbers in its own layout table.
#pragma once

#include "tools/artgen/Canvas.h"

#include <array>
#include <string_view>

namespace artgen {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom one past the last pixel
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    float centreX() const { return (left + right) * 0.5f; }
    float centreY() const { return (top + bottom) * 0.5f; }
};

constexpr int kPanelWidth = 856;
constexpr int kPanelHeight = 328;

constexpr int kKnobSize = 64;
constexpr int kKnobFrames = 101;
constexpr int kButtonSize = 16;

struct KnobPlace {
    std::string_view caption;
    Rect rect;
    float defaultValue;
};

// Screen order, as the editor attaches them.
constexpr std::array<KnobPlace, 13> kKnobs{{
    {"FINE", {64, 80, 128, 144}, 0.5f},
    {"RANDOM", {136, 80, 200, 144}, 0.0f},
    {"RATE", {656, 80, 720, 144}, 0.0f},
    {"AMOUNT", {728, 80, 792, 144}, 0.5f},
    {"HARDNESS", {64, 200, 128, 264}, 0.5f},
    {"TREBLE", {136, 200, 200, 264}, 0.5f},
    {"OVERDRIVE", {208, 200, 272, 264}, 0.0f},
    {"DECAY", {280, 200, 344, 264}, 0.5f},
    {"RELEASE", {352, 200, 416, 264}, 0.5f},
    {"VELOCITY", {512, 200, 576, 264}, 0.5f},
    {"POLY", {584, 200, 648, 264}, 1.0f},
    {"STEREO", {656, 200, 720, 264}, 0.5f},
    {"VOLUME", {728, 200, 792, 264}, 1.0f},
}};

struct Group {
    std::string_view caption;
    int firstKnob, lastKnob; // indices into kKnobs
};

constexpr std::array<Group, 4> kGroups{{
    {"TUNING", 0, 1},
    {"MODULATION", 2, 3},
    {"SOUND", 4, 8},
    {"MASTER", 9, 12},
}};

// The display's flat interior; the program strip's controls sit on it.
constexpr Rect kDisplay{332, 90, 524, 130};
// The green glass reaches a little past it on both sides, so that the number
// and the voice count, which start and end at its edges, do not touch the bezel.
constexpr int kDisplayGlassMargin = 3;
constexpr Colour kDisplayGreen = rgb(135, 173, 52);

constexpr Rect kTitleClickArea{384, 64, 472, 72};
constexpr float kTitleCentreX = 428.0f;
constexpr float kTitleCentreY = 68.0f;

constexpr Rect kProgramNumber{332, 90, 350, 106};
constexpr Rect kProgramName{352, 90, 524, 106};
constexpr Rect kMenuButton{333, 112, 349, 128};
constexpr Rect kPrevButton{356, 112, 372, 128};
constexpr Rect kNextButton{372, 112, 388, 128};
constexpr Rect kVoices{460, 112, 524, 128};

// Indicator angle, clockwise from twelve o'clock, for a knob frame: an even
// sweep from seven o'clock (frame 0) to five o'clock (frame 100).
constexpr float kSweepStartDegrees = -150.0f;
constexpr float kSweepDegrees = 300.0f;
inline float knobAngleDegrees(int frame) {
    return kSweepStartDegrees + kSweepDegrees * static_cast<float>(frame) / (kKnobFrames - 1);
}

} // namespace artgen
