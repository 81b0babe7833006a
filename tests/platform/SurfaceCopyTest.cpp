#include "platform/shared/SurfaceCopy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool operator==(const gui::PlatformRect& a, const gui::PlatformRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(SurfaceCopy, KeepsOnlyThePartInsideBothTheWindowAndTheSurface) {
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(8) * 6);
    const gui::PixelSurface surface{pixels.data(), 8, 6, 8};
    struct Case {
        gui::PlatformRect area;
        int windowWidth, windowHeight;
        gui::PlatformRect visible;
    };
    const Case cases[] = {
        {{1, 2, 5, 4}, 10, 10, {1, 2, 5, 4}},   // inside both
        {{-3, -1, 4, 3}, 10, 10, {0, 0, 4, 3}}, // off the top left
        {{2, 2, 20, 20}, 10, 10, {2, 2, 8, 6}}, // the surface is smaller
        {{2, 2, 20, 20}, 5, 4, {2, 2, 5, 4}},   // the window is smaller
        {{0, 0, 8, 6}, 0, 0, {0, 0, 0, 0}},     // no window
    };
    for (const Case& c : cases) {
        const gui::PlatformRect got =
            platform::visibleArea(c.area, c.windowWidth, c.windowHeight, surface);
        EXPECT_TRUE(got == c.visible) << c.area.left << "," << c.area.top << " -> " << got.left
                                      << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

TEST(SurfaceCopy, SwapsRedAndBlueDropsAlphaAndTouchesOnlyTheArea) {
    // A 3 x 2 surface in a stride of 4; the target's rows are 5 pixels apart.
    const std::vector<std::uint32_t> pixels = {
        0x80332211, 0xff665544, 0xff998877, 0xdeadbeef, // R 0x11, G 0x22, B 0x33, A 0x80 ...
        0xffccbbaa, 0xfffffefd, 0x00030201, 0xdeadbeef,
    };
    const gui::PixelSurface surface{pixels.data(), 3, 2, 4};
    std::vector<std::uint32_t> target(10, 0x12345678);
    platform::copyAsXrgb(surface, {1, 0, 3, 2}, target.data(), 5);
    const std::vector<std::uint32_t> expected = {
        0x12345678, 0x00445566, 0x00778899, 0x12345678, 0x12345678,
        0x12345678, 0x00fdfeff, 0x00010203, 0x12345678, 0x12345678,
    };
    EXPECT_EQ(target, expected);
}

} // namespace
