// Translation of native key codes (X11 keysyms, Windows virtual keys) into the
// VKEY numbering and modifier bits of the plug-in interface. One table serves
// both back-ends; it holds plain numbers, so this file includes no system
// header. May call: the standard library, vst/VstAbi.h, gui/PlatformWindow.h.
#pragma once

#include "gui/PlatformWindow.h"

#include <cstdint>

namespace platform {

// Keysym of an X11 key event (the unshifted symbol of the key).
int vkeyFromX11Keysym(std::uint32_t keysym);

// The character an X11 keysym stands for: Latin-1 keysyms are their own code
// point, 0x01000000 + U is U; 0 for any other keysym.
char32_t characterFromX11Keysym(std::uint32_t keysym);

// Windows virtual key; `extended` is bit 24 of the key message (numpad Enter).
int vkeyFromWin32VirtualKey(unsigned virtualKey, bool extended);

struct ModifierState {
    bool shift = false, control = false, alt = false;
};

int keyModifierBits(ModifierState state);   // MODIFIER_* of the plug-in interface
int mouseModifierBits(ModifierState state); // gui::kShift, kControl, kAlt

gui::PlatformKey makePlatformKey(int vkey, char32_t character, ModifierState state);

} // namespace platform
