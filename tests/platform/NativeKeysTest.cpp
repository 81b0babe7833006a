/*
 * Checks how Win32 virtual keys and X11 keysyms become the plug-in interface's key codes,
 * characters and modifier bits. The translators are plain functions without shared state, so the
 * tests are mostly tables of input and expected output. A result of 0 means that the function has
 * no code or character for that input. Key codes and characters are looked up separately, and a
 * keysym such as the space has both.
 */
#include "platform/shared/NativeKeys.h"

#include "vst/VstAbi.h"

#include <gtest/gtest.h>

namespace {

using namespace vst;

// One key as each system reports it, with the shared code expected from both. The extended flag
// matters for Enter: Win32 sends 0x0d for both Enter keys and marks the keypad one as extended,
// while X11 has a keysym for each.
struct KeyCase {
    int vkey;
    unsigned win32;
    bool extended;
    std::uint32_t keysym;
};

// The same physical key gives the same VKEY on both systems.
TEST(NativeKeys, TranslatesTheSameKeyAlikeOnBothSystems) {
    const KeyCase cases[] = {
        {VKEY_BACK, 0x08, false, 0xff08},     {VKEY_TAB, 0x09, false, 0xff09},
        {VKEY_RETURN, 0x0d, false, 0xff0d},   {VKEY_ENTER, 0x0d, true, 0xff8d},
        {VKEY_ESCAPE, 0x1b, false, 0xff1b},   {VKEY_SPACE, 0x20, false, 0x20},
        {VKEY_PAGEUP, 0x21, false, 0xff55},   {VKEY_PAGEDOWN, 0x22, false, 0xff56},
        {VKEY_END, 0x23, false, 0xff57},      {VKEY_HOME, 0x24, false, 0xff50},
        {VKEY_LEFT, 0x25, false, 0xff51},     {VKEY_UP, 0x26, false, 0xff52},
        {VKEY_RIGHT, 0x27, false, 0xff53},    {VKEY_DOWN, 0x28, false, 0xff54},
        {VKEY_INSERT, 0x2d, false, 0xff63},   {VKEY_DELETE, 0x2e, false, 0xffff},
        {VKEY_NUMPAD0, 0x60, false, 0xffb0},  {VKEY_NUMPAD9, 0x69, false, 0xffb9},
        {VKEY_MULTIPLY, 0x6a, false, 0xffaa}, {VKEY_DIVIDE, 0x6f, false, 0xffaf},
        {VKEY_F1, 0x70, false, 0xffbe},       {VKEY_F12, 0x7b, false, 0xffc9},
        {VKEY_SHIFT, 0x10, false, 0xffe1},    {VKEY_CONTROL, 0x11, false, 0xffe4},
        {VKEY_ALT, 0x12, false, 0xffe9},      {VKEY_EQUALS, 0xbb, false, 0x3d},
    };
    // Each row goes through both translators; the streamed input code tells which row failed, in
    // decimal for Win32 and in hex for X11.
    for (const KeyCase& c : cases) {
        EXPECT_EQ(platform::vkeyFromWin32VirtualKey(c.win32, c.extended), c.vkey) << c.win32;
        EXPECT_EQ(platform::vkeyFromX11Keysym(c.keysym), c.vkey) << std::hex << c.keysym;
    }
}

TEST(NativeKeys, LeavesCharacterKeysAndUnknownCodesToTheCharacter) {
    EXPECT_EQ(platform::vkeyFromX11Keysym('a'), 0);
    // Win32 numbers its letter keys by the capital's ASCII code, whereas a keysym tells 'a' from
    // 'A'.
    EXPECT_EQ(platform::vkeyFromWin32VirtualKey('A', false), 0);
    EXPECT_EQ(platform::vkeyFromWin32VirtualKey(0, false), 0);
    EXPECT_EQ(platform::vkeyFromX11Keysym(0), 0);
    EXPECT_EQ(platform::vkeyFromX11Keysym(0xffca), 0); // F13: the interface stops at F12
}

// Latin-1 keysyms equal their character code, and Unicode ones are 0x01000000 plus the code point,
// so 0x010020ac gives U+20AC. The rows around them probe the edges: 0x1f, 0x7f and 0x9f are
// control codes and 0x100 lies just past Latin-1, so these give 0.
TEST(NativeKeys, TakesTheCharacterOfLatin1AndUnicodeKeysymsOnly) {
    const struct {
        std::uint32_t keysym;
        char32_t character;
    } cases[] = {
        {0x20, U' '},
        {0x7e, U'~'},
        {0xa0, U'\u00a0'},
        {0xff, U'\u00ff'},
        {0x010020ac, U'\u20ac'},
        {0x0101f3b9, U'\U0001F3B9'},
        {0x1f, 0},
        {0x7f, 0},
        {0x9f, 0},
        {0x100, 0},
        {0xff0d, 0},
        {0xffb5, 0}, // Return, keypad 5: keys, not characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::characterFromX11Keysym(c.keysym), c.character) << std::hex << c.keysym;
}

TEST(NativeKeys, ReportsModifiersInTheirTwoNumberings) {
    platform::ModifierState all{true, true, true};
    // Key events and mouse events use separate constants for the same held keys, so both
    // conversions are checked from one state.
    EXPECT_EQ(platform::keyModifierBits(all),
              MODIFIER_SHIFT | MODIFIER_ALTERNATE | MODIFIER_COMMAND);
    EXPECT_EQ(platform::mouseModifierBits(all), gui::kShift | gui::kControl | gui::kAlt);
    // With just one flag set, a mix-up of the flags' order would show, which the state with all
    // three set cannot reveal.
    EXPECT_EQ(platform::mouseModifierBits({false, true, false}), gui::kControl);
    // A key without a character keeps 0 there, and its modifiers use the key numbering, not the
    // mouse one.
    gui::PlatformKey key = platform::makePlatformKey(VKEY_LEFT, 0, {true, false, false});
    EXPECT_EQ(key.virtualKey, VKEY_LEFT);
    EXPECT_EQ(key.character, 0);
    EXPECT_EQ(key.modifiers, MODIFIER_SHIFT);
}

} // namespace
