/*
 * Decodes the embedded editor pictures and measures their pixels against what the editor's layout
 * needs: sizes, opacity, exact colours, caption positions, pointer angles and button states. Small
 * helpers reduce an area of a picture to a number or an extent, and the tests compare that with a
 * tolerance where drawing is antialiased or rounded. Tests that read fixed positions assert a
 * width, height or buffer size first, because Image::at does not check its coordinates.
 */
#include "art/PngDecode.h"
#include "resources/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <numbers>
#include <string>

namespace {

using arttest::decodePng;
using arttest::Image;

// Bytes that do not decode give a 0 x 0 image, so the callers' size assertions stop a test before
// it reads pixels that are not there.
Image picture(const char* name) {
    return decodePng(quillora::embeddedPicture(name));
}

struct Size {
    const char* name;
    int width, height;
};

TEST(EditorPictures, HaveTheSizesTheLayoutNeeds) {
    // The knob strip holds 101 frames of 64 x 64 pixels, one below the other: 101 * 64 = 6464. The
    // step buttons hold two 16 x 16 states in the same way, which makes them 32 high.
    const Size sizes[] = {
        {"BACKGROUND", 856, 328}, {"SPLASHSCREEN", 856, 328}, {"KNOB", 64, 6464},
        {"NEXT", 16, 32},         {"PREV", 16, 32},           {"MENUINACTIVE", 16, 16},
        {"MENUACTIVE", 16, 16},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        Image image = picture(s.name);
        EXPECT_EQ(image.width, s.width);
        EXPECT_EQ(image.height, s.height);
    }
}

TEST(EditorPictures, AreFoundByNameInAnyCaseAndNothingElseIs) {
    // The data pointers are compared, not the bytes: both spellings must lead to the same table
    // entry.
    EXPECT_EQ(quillora::embeddedPicture("Background").data(),
              quillora::embeddedPicture("BACKGROUND").data());
    EXPECT_EQ(quillora::embeddedPicture("splashscreen").data(),
              quillora::embeddedPicture("SplashScreen").data());
    EXPECT_EQ(quillora::embeddedPicture("MenuActive").data(),
              quillora::embeddedPicture("MENUACTIVE").data());
    EXPECT_NE(quillora::embeddedPicture("MenuActive").data(),
              quillora::embeddedPicture("MenuInactive").data());
    // "KNO" and "KNOBS" are one letter shorter and longer than a real name, so a lookup that
    // matched only a prefix would fail here.
    for (const char* absent : {"", "KNOBS", "KNO", "BACKGROUND.png", "DATA"}) {
        EXPECT_TRUE(quillora::embeddedPicture(absent).empty()) << absent;
    }
}

// The C library's own locale is process-wide, so only in this test process.
TEST(EditorPictures, AreFoundInAnyCaseWhateverTheHostsLocale) {
    bool turkish = false;
    // Systems spell the locale's name differently. Once one of them is accepted, the || skips the
    // remaining calls.
    for (const char* name : {"tr_TR.UTF-8", "tr_TR.utf8", "Turkish_Turkey.1254"})
        turkish = turkish || std::setlocale(LC_ALL, name) != nullptr;
    if (!turkish)
        GTEST_SKIP() << "no Turkish locale is installed";
    // The two menu names contain a small 'i', the letter whose capital differs in Turkish.
    for (const char* name : {"menuinactive", "MenuInactive", "splashscreen", "knob"}) {
        EXPECT_FALSE(quillora::embeddedPicture(name).empty()) << name;
    }
    std::setlocale(LC_ALL, "C");
}

bool isOpaque(const Image& image) {
    // Alpha is the fourth byte of each pixel, at offsets 3, 7, 11 and so on.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] != 255) {
            return false;
        }
    }
    // An image without pixels counts as not opaque, so a failed decode cannot pass.
    return !image.rgba.empty();
}

TEST(EditorPictures, ThatCoverTheirAreaAreOpaque) {
    for (const char* name :
         {"BACKGROUND", "SPLASHSCREEN", "NEXT", "PREV", "MENUINACTIVE", "MENUACTIVE"}) {
        EXPECT_TRUE(isOpaque(picture(name))) << name;
    }
}

TEST(Background, ShowsTheDisplayInteriorInItsExactFlatGreen) {
    Image bg = picture("BACKGROUND");
    ASSERT_EQ(bg.width, 856);
    // The 192 x 40 box has 7680 pixels. Counting the wrong ones gives a single failure with their
    // number instead of one for each pixel.
    int wrong = 0;
    for (int y = 90; y < 130; ++y) {
        for (int x = 332; x < 524; ++x) {
            const std::uint8_t* p = bg.at(x, y);
            wrong += !(p[0] == 135 && p[1] == 173 && p[2] == 52 && p[3] == 255);
        }
    }
    EXPECT_EQ(wrong, 0);
    // The frame around it is dark, so the display reads as a separate window.
    for (auto [x, y] : {std::pair{325, 110}, {531, 110}, {428, 86}, {428, 134}}) {
        const std::uint8_t* p = bg.at(x, y);
        // The three channels must average below 80.
        EXPECT_LT(p[0] + p[1] + p[2], 3 * 80) << x << "," << y;
    }
}

TEST(Background, IsALightPanel) {
    Image bg = picture("BACKGROUND");
    ASSERT_EQ(bg.width, 856);
    // Sample the free panel between the knob groups, away from captions.
    for (auto [x, y] : {std::pair{260, 120}, {600, 120}, {460, 230}, {40, 200}, {816, 200}}) {
        const std::uint8_t* p = bg.at(x, y);
        // The three channels must average above 170, far from both the captions' ink and the
        // display's frame.
        EXPECT_GT(p[0] + p[1] + p[2], 3 * 170) << x << "," << y;
    }
}

// The extent of printed ink (captions) in a box of the background: pixels
// well darker than the light panel.
struct Ink {
    // The extents start reversed so that the first ink pixel sets all four. Without ink they stay
    // that way and mean nothing, so check count before using them.
    int count = 0;
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
};

// The right and bottom edges are exclusive, and the box must lie inside the picture.
Ink inkIn(const Image& bg, int left, int top, int right, int bottom) {
    Ink ink;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const std::uint8_t* p = bg.at(x, y);
            // The weights 3, 6 and 1 add up to 10, so this skips pixels with a brightness of 120
            // or more. The display's green (135, 173, 52) gives 405 + 1038 + 52 = 1495, above
            // 1200, and is not ink.
            if (p[0] * 3 + p[1] * 6 + p[2] >= 120 * 10) {
                continue;
            }
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

struct KnobRect {
    const char* caption;
    int left, top, right, bottom;
};

// Where the knobs sit on the background, with exclusive right and bottom edges. Each area is 64 x
// 64, the size of one frame of the knob strip.
const KnobRect kKnobRects[] = {
    {"FINE", 64, 80, 128, 144},        {"RANDOM", 136, 80, 200, 144},
    {"RATE", 656, 80, 720, 144},       {"AMOUNT", 728, 80, 792, 144},
    {"HARDNESS", 64, 200, 128, 264},   {"TREBLE", 136, 200, 200, 264},
    {"OVERDRIVE", 208, 200, 272, 264}, {"DECAY", 280, 200, 344, 264},
    {"RELEASE", 352, 200, 416, 264},   {"VELOCITY", 512, 200, 576, 264},
    {"POLY", 584, 200, 648, 264},      {"STEREO", 656, 200, 720, 264},
    {"VOLUME", 728, 200, 792, 264},
};

TEST(Background, CentresTheTitleCaptionUnderItsClickArea) {
    Image bg = picture("BACKGROUND");
    ASSERT_EQ(bg.width, 856);
    Ink title = inkIn(bg, 300, 56, 556, 80);
    ASSERT_GT(title.count, 100);
    // The last ink pixel ends at maxX + 1, hence the extra one: ink in columns 384 to 471 has its
    // centre at (384 + 471 + 1) / 2 = 428.
    EXPECT_NEAR((title.minX + title.maxX + 1) * 0.5, 428.0, 1.5);
    EXPECT_NEAR((title.minY + title.maxY + 1) * 0.5, 68.0, 1.5);
    // The about picture's click area (384, 64)-(472, 72) lies on the caption.
    EXPECT_LE(title.minX, 384);
    // The click area's right edge is exclusive, so its last column is 471.
    EXPECT_GE(title.maxX, 471);
}

TEST(Background, CentresEachKnobCaptionUnderItsKnob) {
    Image bg = picture("BACKGROUND");
    ASSERT_EQ(bg.width, 856);
    for (const KnobRect& k : kKnobRects) {
        SCOPED_TRACE(k.caption);
        // Neighbouring knobs are 72 pixels apart: these boxes do not overlap.
        Ink ink = inkIn(bg, k.left - 4, k.bottom + 1, k.right + 4, k.bottom + 14);
        // Makes sure a caption was found at all before its extent is used.
        ASSERT_GT(ink.count, 20);
        EXPECT_NEAR((ink.minX + ink.maxX + 1) * 0.5, (k.left + k.right) * 0.5, 1.5);
        // The search box reaches 4 pixels past the knob on both sides. Ink in its first or last
        // column would mean that the caption goes on beyond the box.
        EXPECT_GT(ink.minX, k.left - 4) << "caption runs into its neighbour's";
        EXPECT_LT(ink.maxX, k.right + 3) << "caption runs into its neighbour's";
    }
}

TEST(Background, CaptionsEachGroupOverItsKnobs) {
    Image bg = picture("BACKGROUND");
    ASSERT_EQ(bg.width, 856);
    struct GroupBox {
        const char* caption;
        int left, right, knobTop;
    };
    // Left and right are the outer edges of a group's first and last knob. TUNING spans 64 to 200,
    // so its caption must be centred on 132.
    const GroupBox groups[] = {
        {"TUNING", 64, 200, 80},
        {"MODULATION", 656, 792, 80},
        {"SOUND", 64, 416, 200},
        {"MASTER", 512, 792, 200},
    };
    for (const GroupBox& g : groups) {
        SCOPED_TRACE(g.caption);
        // The band from 26 to 4 pixels above the knobs holds the group's caption and leaves out
        // the knobs themselves.
        Ink ink = inkIn(bg, g.left, g.knobTop - 26, g.right, g.knobTop - 4);
        ASSERT_GT(ink.count, 30);
        EXPECT_NEAR((ink.minX + ink.maxX + 1) * 0.5, (g.left + g.right) * 0.5, 1.5);
    }
}

// The knob's pointer is the only light feature on its dark body: its direction
// from the centre, clockwise in degrees from twelve o'clock.
double pointerAngle(const Image& strip, int frame) {
    // Sums the offsets of the pointer's pixels from the centre. The direction of the sum is their
    // mean direction, which is steadier than that of a single pixel.
    double sx = 0, sy = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The 0.5 moves to the middle of the pixel; the centre of a 64-pixel frame lies at
            // 32.0, between two pixels.
            double dx = x + 0.5 - 32.0, dy = y + 0.5 - 32.0;
            double r = std::sqrt(dx * dx + dy * dy);
            const std::uint8_t* p = strip.at(x, frame * 64 + y);
            // Only opaque, light pixels in a ring 15.5 to 21 pixels from the centre count, so the
            // hub and the knob's soft outer edge cannot pull the angle.
            if (r < 15.5 || r > 21.0 || p[3] < 250 || p[0] + p[1] + p[2] < 3 * 170) {
                continue;
            }
            sx += dx;
            sy += dy;
        }
    }
    // Screen y grows downwards, so -sy points up. Passing x first measures clockwise from the top:
    // a pointer to the right has sx > 0 and sy = 0 and gives 90.
    return std::atan2(sx, -sy) * 180.0 / std::numbers::pi;
}

TEST(KnobStrip, SweepsEvenlyFromSevenToFiveOClockOverItsFrames) {
    Image strip = picture("KNOB");
    ASSERT_EQ(strip.height, 101 * 64);
    EXPECT_NEAR(pointerAngle(strip, 0), -150.0, 3.0);  // seven o'clock
    EXPECT_NEAR(pointerAngle(strip, 50), 0.0, 3.0);    // straight up
    EXPECT_NEAR(pointerAngle(strip, 100), 150.0, 3.0); // five o'clock
    for (int frame = 0; frame <= 100; ++frame) {
        // 300 degrees over 100 steps makes 3 degrees a frame, so frame 25 must point to -75. The
        // tolerance is one step.
        EXPECT_NEAR(pointerAngle(strip, frame), -150.0 + 3.0 * frame, 3.0) << "frame " << frame;
    }
}

TEST(KnobStrip, LetsThePanelShowAroundEachKnob) {
    Image strip = picture("KNOB");
    ASSERT_EQ(strip.height, 101 * 64);
    for (int frame = 0; frame <= 100; ++frame) {
        for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) {
            // The corners must be fully transparent and the centre below fully opaque in every
            // frame, or a square would show around the knob.
            EXPECT_EQ(strip.at(x, frame * 64 + y)[3], 0) << "frame " << frame;
        }
        EXPECT_EQ(strip.at(32, frame * 64 + 32)[3], 255) << "frame " << frame;
    }
}

// Mean x of the symbol's ink (dark pixels) relative to the middle of its extent.
double inkBias(const Image& image, int top) {
    // top is the first row of the 16 x 16 state to measure. A negative result means that the ink
    // is heavier on the left.
    double sum = 0;
    int count = 0, minX = 16, maxX = -1;
    for (int y = top; y < top + 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::uint8_t* p = image.at(x, y);
            if (p[0] + p[1] + p[2] < 3 * 60) {
                sum += x;
                ++count;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    // A right-pointing triangle in columns 4 to 11 with a mean x of 6.5 gives 6.5 - 7.5 = -1.
    // Without ink the result is 0, which fails both direction checks.
    return count == 0 ? 0.0 : sum / count - (minX + maxX) * 0.5;
}

// Compares the upper state with the one 16 rows below and stops at the first difference. Alpha is
// left out, and the image must be 32 rows high.
bool statesDiffer(const Image& image) {
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (image.at(x, y)[c] != image.at(x, y + 16)[c]) {
                    return true;
                }
            }
        }
    }
    return false;
}

TEST(StepButtons, PointTheirWayAndShowAPressedState) {
    Image next = picture("NEXT"), prev = picture("PREV");
    ASSERT_EQ(next.height, 32);
    ASSERT_EQ(prev.height, 32);
    // A triangle's mass sits towards its base, away from the tip.
    EXPECT_LT(inkBias(next, 0), -0.5) << "next points right";
    EXPECT_GT(inkBias(prev, 0), 0.5) << "previous points left";
    EXPECT_TRUE(statesDiffer(next));
    EXPECT_TRUE(statesDiffer(prev));
}

TEST(StepButtons, AreMirrorImagesOfEachOther) {
    Image next = picture("NEXT"), prev = picture("PREV");
    ASSERT_EQ(next.rgba.size(), prev.rgba.size());
    int worst = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 16; ++x) {
            for (int c = 0; c < 4; ++c) {
                // Column x is held against column 15 - x, over all 32 rows and so in both states.
                // The worst difference may be 2 levels, which leaves room for rounding at the
                // edges.
                worst = std::max(worst, std::abs(next.at(x, y)[c] - prev.at(15 - x, y)[c]));
            }
        }
    }
    EXPECT_LE(worst, 2);
}

TEST(MenuButton, SitsOnTheDisplayGreenAndIsHighlightedWhenActive) {
    Image inactive = picture("MENUINACTIVE"), active = picture("MENUACTIVE");
    ASSERT_EQ(inactive.width, 16);
    ASSERT_EQ(active.width, 16);
    // Its corners are the display's green, so the button blends into the display.
    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) {
        const std::uint8_t* p = inactive.at(x, y);
        EXPECT_EQ(p[0], 135);
        EXPECT_EQ(p[1], 173);
        EXPECT_EQ(p[2], 52);
    }
    int changed = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The comparison adds 1 for each pixel whose red differs; more than 64 of the 256
            // pixels, a quarter of the button, must change.
            changed += inactive.at(x, y)[0] != active.at(x, y)[0];
        }
    }
    EXPECT_GT(changed, 64) << "the active state must read as different at a glance";
}

} // namespace
