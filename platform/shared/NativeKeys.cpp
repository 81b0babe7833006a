/*
 * Translates Windows virtual keys and X11 keysyms into VST key codes, and modifier states into the
 * bits the receivers expect. Both key lookups search the table of single keys first, then the runs
 * of consecutive codes, and return 0 for an unknown key. Characters are derived separately from
 * key codes, and makePlatformKey() joins the two with the modifiers into one event.
 */
#include "platform/shared/NativeKeys.h"

#include "vst/VstAbi.h"

#include <array>

namespace platform {
namespace {

// One key under its VST code and its two native codes. A row with 0 on one side serves the other
// platform alone, which lets keys with more codes on one system take extra rows.
struct KeyRow {
    int vkey;
    unsigned win32;       // 0: no such Windows key
    bool extended;        // the Windows key must carry the extended bit
    std::uint32_t keysym; // 0: no such X11 key
};

using namespace vst;

// Several rows may name one VKEY (keypad navigation keys without Num Lock).
constexpr std::array kKeys{
    KeyRow{VKEY_BACK, 0x08, false, 0xff08},     KeyRow{VKEY_TAB, 0x09, false, 0xff09},
    KeyRow{VKEY_TAB, 0, false, 0xfe20},         KeyRow{VKEY_CLEAR, 0x0c, false, 0xff0b},
    KeyRow{VKEY_ENTER, 0x0d, true, 0xff8d},     KeyRow{VKEY_RETURN, 0x0d, false, 0xff0d},
    KeyRow{VKEY_PAUSE, 0x13, false, 0xff13},    KeyRow{VKEY_ESCAPE, 0x1b, false, 0xff1b},
    KeyRow{VKEY_SPACE, 0x20, false, 0x0020},    KeyRow{VKEY_PAGEUP, 0x21, false, 0xff55},
    KeyRow{VKEY_PAGEDOWN, 0x22, false, 0xff56}, KeyRow{VKEY_END, 0x23, false, 0xff57},
    KeyRow{VKEY_HOME, 0x24, false, 0xff50},     KeyRow{VKEY_LEFT, 0x25, false, 0xff51},
    KeyRow{VKEY_UP, 0x26, false, 0xff52},       KeyRow{VKEY_RIGHT, 0x27, false, 0xff53},
    KeyRow{VKEY_DOWN, 0x28, false, 0xff54},     KeyRow{VKEY_SELECT, 0x29, false, 0xff60},
    KeyRow{VKEY_PRINT, 0x2a, false, 0},         KeyRow{VKEY_SNAPSHOT, 0x2c, false, 0xff61},
    KeyRow{VKEY_INSERT, 0x2d, false, 0xff63},   KeyRow{VKEY_DELETE, 0x2e, false, 0xffff},
    KeyRow{VKEY_HELP, 0x2f, false, 0xff6a},     KeyRow{VKEY_HOME, 0, false, 0xff95},
    KeyRow{VKEY_LEFT, 0, false, 0xff96},        KeyRow{VKEY_UP, 0, false, 0xff97},
    KeyRow{VKEY_RIGHT, 0, false, 0xff98},       KeyRow{VKEY_DOWN, 0, false, 0xff99},
    KeyRow{VKEY_PAGEUP, 0, false, 0xff9a},      KeyRow{VKEY_PAGEDOWN, 0, false, 0xff9b},
    KeyRow{VKEY_END, 0, false, 0xff9c},         KeyRow{VKEY_INSERT, 0, false, 0xff9e},
    KeyRow{VKEY_DELETE, 0, false, 0xff9f},      KeyRow{VKEY_MULTIPLY, 0x6a, false, 0xffaa},
    KeyRow{VKEY_ADD, 0x6b, false, 0xffab},      KeyRow{VKEY_SEPARATOR, 0x6c, false, 0xffac},
    KeyRow{VKEY_SUBTRACT, 0x6d, false, 0xffad}, KeyRow{VKEY_DECIMAL, 0x6e, false, 0xffae},
    KeyRow{VKEY_DIVIDE, 0x6f, false, 0xffaf},   KeyRow{VKEY_NUMLOCK, 0x90, false, 0xff7f},
    KeyRow{VKEY_SCROLL, 0x91, false, 0xff14},   KeyRow{VKEY_SHIFT, 0x10, false, 0xffe1},
    KeyRow{VKEY_SHIFT, 0xa0, false, 0xffe2},    KeyRow{VKEY_SHIFT, 0xa1, false, 0},
    KeyRow{VKEY_CONTROL, 0x11, false, 0xffe3},  KeyRow{VKEY_CONTROL, 0xa2, false, 0xffe4},
    KeyRow{VKEY_CONTROL, 0xa3, false, 0},       KeyRow{VKEY_ALT, 0x12, false, 0xffe9},
    KeyRow{VKEY_ALT, 0xa4, false, 0xffea},      KeyRow{VKEY_ALT, 0xa5, false, 0},
    KeyRow{VKEY_EQUALS, 0xbb, false, 0x003d},
};

// Runs of consecutive codes: numpad digits and function keys.
struct KeyRun {
    // Codes are found by offset from the first, so all three numberings must be consecutive over
    // `count` keys.
    int firstVkey, count;
    unsigned firstWin32;
    std::uint32_t firstKeysym;
};
constexpr std::array kRuns{
    KeyRun{VKEY_NUMPAD0, 10, 0x60, 0xffb0},
    KeyRun{VKEY_F1, 12, 0x70, 0xffbe},
};

} // namespace

int vkeyFromX11Keysym(std::uint32_t keysym) {
    // Zero marks an absent code in the table, so without this test it would match the first row
    // that has no keysym.
    if (keysym == 0)
        return 0;
    for (const KeyRow& row : kKeys)
        if (row.keysym == keysym)
            return row.vkey;
    for (const KeyRun& run : kRuns)
        if (keysym >= run.firstKeysym && keysym < run.firstKeysym + run.count)
            return run.firstVkey + static_cast<int>(keysym - run.firstKeysym);
    return 0;
}

int vkeyFromWin32VirtualKey(unsigned virtualKey, bool extended) {
    if (virtualKey == 0)
        return 0;
    // The first match wins, so row order matters: both Enter keys send 0x0d, and the row needing
    // the extended bit must precede the plain one. With the bit set the result is VKEY_ENTER;
    // without it that row is skipped and VKEY_RETURN follows. Rows that do not ask for the bit
    // match either way.
    for (const KeyRow& row : kKeys)
        if (row.win32 == virtualKey && (!row.extended || extended))
            return row.vkey;
    // 0x73 is 3 past 0x70 and gives VKEY_F1 + 3.
    for (const KeyRun& run : kRuns)
        if (virtualKey >= run.firstWin32 && virtualKey < run.firstWin32 + run.count)
            return run.firstVkey + static_cast<int>(virtualKey - run.firstWin32);
    return 0;
}

// Key events carry the VST modifier bits, with Control reported as MODIFIER_COMMAND.
int keyModifierBits(ModifierState state) {
    return (state.shift ? MODIFIER_SHIFT : 0) | (state.alt ? MODIFIER_ALTERNATE : 0) |
           (state.control ? MODIFIER_COMMAND : 0);
}

// Mouse events use the kit's own flags instead; the two sets are not interchangeable.
int mouseModifierBits(ModifierState state) {
    return (state.shift ? gui::kShift : 0) | (state.control ? gui::kControl : 0) |
           (state.alt ? gui::kAlt : 0);
}

// The key code and the character are independent, and either may be 0 when the key has no such
// value.
gui::PlatformKey makePlatformKey(int vkey, char32_t character, ModifierState state) {
    gui::PlatformKey key;
    key.virtualKey = vkey;
    key.character = static_cast<int>(character);
    key.modifiers = keyModifierBits(state);
    return key;
}

char32_t characterFromX11Keysym(std::uint32_t keysym) {
    // Keysyms in these printable Latin-1 ranges equal their code points: 0xe9 is U+00E9. The gap
    // from 0x7f to 0x9f holds control codes.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return static_cast<char32_t>(keysym);
    // Other Unicode characters are sent as the code point plus 0x01000000, so 0x010020ac yields
    // U+20AC.
    if ((keysym & 0xff000000) == 0x01000000)
        return static_cast<char32_t>(keysym & 0x00ffffff);
    // Remaining keysyms give no character, including function keys and the keypad digits from
    // 0xffb0.
    return 0;
}

} // namespace platform
