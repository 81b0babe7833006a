// The native Windows pop-up menu: TrackPopupMenu with a new column (and its
// dividing line) wherever the kit marked a column break. Modal.
// May call: Win32, Win32Text.
#pragma once

#include "gui/PlatformWindow.h"

#include <windows.h>

#include <vector>

namespace platform {

// Answers the chosen item's index, or -1 when the menu closed without a choice.
int trackPopupMenu(HWND owner, const std::vector<gui::PlatformMenuItem>& items, POINT screen);

} // namespace platform
