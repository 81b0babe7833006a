// Where everything sits on the 856 x 328 panel: the thirteen knobs with their
// default values and value boxes, in screen order, and the controls of the
// display area. Constants only.
#pragma once

#include "core/CommandTags.h"
#include "gui/CColor.h"
#include "gui/CRect.h"

#include <array>

namespace quillora {

// Before the first open the host is told the background picture's size.
inline constexpr int kEditorWidth = 856;
inline constexpr int kEditorHeight = 328;

inline constexpr gui::CColor kDisplayGreen{135, 173, 52, 255};

inline constexpr int kKnobFrames = 101;
inline constexpr int kKnobFrameHeight = 64;
inline constexpr float kKnobZoomFactor = 20.0f;
inline constexpr int kMenuItemsPerColumn = 26;
inline constexpr int kStepButtonStateHeight = 16;

struct KnobPlace {
    int parameter; // index = tag
    gui::CRect knob;
    float defaultValue; // what Ctrl+click sets
    gui::CRect tooltip; // centred under the knob, 12 pixels below it
};

// Tuning, Random, ModRate, ModAmt, Hardness, Treble, Overdrv, Decay, Release,
// VelSens, MaxPoly, Stereo, Volume.
inline constexpr std::array<KnobPlace, 13> kKnobPlaces{{
    {8, {64, 80, 128, 144}, 0.5f, {56, 156, 136, 180}},
    {9, {136, 80, 200, 144}, 0.0f, {128, 156, 208, 180}},
    {4, {656, 80, 720, 144}, 0.0f, {648, 156, 728, 180}},
    {5, {728, 80, 792, 144}, 0.5f, {720, 156, 800, 180}},
    {0, {64, 200, 128, 264}, 0.5f, {56, 276, 136, 300}},
    {1, {136, 200, 200, 264}, 0.5f, {128, 276, 208, 300}},
    {6, {208, 200, 272, 264}, 0.0f, {200, 276, 280, 300}},
    {2, {280, 200, 344, 264}, 0.5f, {272, 276, 352, 300}},
    {3, {352, 200, 416, 264}, 0.5f, {344, 276, 424, 300}},
    {7, {512, 200, 576, 264}, 0.5f, {504, 276, 584, 300}},
    {10, {584, 200, 648, 264}, 1.0f, {576, 276, 656, 300}},
    {11, {656, 200, 720, 264}, 0.5f, {648, 276, 728, 300}},
    {12, {728, 200, 792, 264}, 1.0f, {720, 276, 800, 300}},
}};

inline constexpr gui::CRect kSplashArea{384, 64, 472, 72};
inline constexpr gui::CRect kProgramNumberArea{332, 90, 350, 106};
inline constexpr gui::CRect kProgramNameArea{352, 90, 524, 106};
inline constexpr gui::CRect kProgramMenuArea{333, 112, 349, 128};
inline constexpr gui::CRect kPreviousButtonArea{356, 112, 372, 128};
inline constexpr gui::CRect kNextButtonArea{372, 112, 388, 128};
inline constexpr gui::CRect kVoicesArea{460, 112, 524, 128};

} // namespace quillora
