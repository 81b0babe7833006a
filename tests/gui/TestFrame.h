// A small frame that uses every drawing feature of the kit through real views:
// fills, 1-pixel frames, left and centred text, clipped text, bold text, a
// picture with alpha and a film-strip frame taken by source offset.
#pragma once

#include "gui/CFrame.h"
#include "gui/CSurface.h"

namespace guitest {

constexpr int kTestFrameWidth = 240, kTestFrameHeight = 140;

// Attaches the test views to `frame` (kTestFrameWidth x kTestFrameHeight).
void buildTestFrame(gui::CFrame& frame);

// The headless window's screen after the first idle of a fresh test frame.
gui::CSurface renderTestFrame();

} // namespace guitest
