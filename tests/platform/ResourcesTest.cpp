/*
 * Looks up the built-in pictures by name and checks that known names give PNG data whatever their
 * case, and that other names give an empty span.
 */
#include "gui/PlatformWindow.h"

#include <gtest/gtest.h>

namespace {

bool isPng(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size is tested first, so std::equal never reads past the end of a short or empty span.
    return bytes.size() > sizeof signature &&
           std::equal(std::begin(signature), std::end(signature), bytes.begin());
}

TEST(FindResource, FindsEachPictureByNameInAnyCase) {
    for (const char* name : {"Background", "Splashscreen", "Knob", "Next", "Prev", "MenuInactive",
                             "MenuActive", "BACKGROUND", "knob"})
        EXPECT_TRUE(isPng(gui::findResource(name))) << name;
    EXPECT_EQ(gui::findResource("Background").data(), gui::findResource("BACKGROUND").data());
}

TEST(FindResource, AnswersEmptyForAnyOtherName) {
    for (const char* name : {"", "Knobs", "DATA", "Back ground", "Background\xc3\xa9"})
        EXPECT_TRUE(gui::findResource(name).empty()) << name;
}

} // namespace
