// The README's pictures of the editor, drawn the way the tests see the real
// editor: the plug-in opened on the headless back-end through its dispatcher.
// The editor at rest, with a chord sounding (what the player's window shows
// while three keys are held), and with its program menu open as the X11
// back-end draws that menu on Linux. Used by readme_pictures (which writes docs/) and
// by the test that the committed pictures are what the editor draws now.
#pragma once

#include "gui/CSurface.h"

namespace quillora::readme {

gui::CSurface editorAtRest();
// C, E and G (keys 60, 64 and 67) held at velocity 100 at 48 kHz, after a
// block of 256 frames: the player's window after Z, C and B.
gui::CSurface editorPlayingChord();
// The editor with the menu over it at the place it opens, on a transparent
// canvas as large as both.
gui::CSurface editorWithProgramMenu();

// Whether `whole` holds `part` pixel for pixel somewhere; where, if so.
bool containsExactly(const gui::CSurface& whole, const gui::CSurface& part, int* x = nullptr,
                     int* y = nullptr);

} // namespace quillora::readme
