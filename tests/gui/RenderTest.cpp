// The software renderer against independent expectations (blend arithmetic,
// clipping, Arial's advance widths), and the test frame against its stored
// image. The stored image only guards refactors; see RenderReference.cpp.
#include "TestFrame.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <span>

// These two symbols mark the start and the end of the stored PNG linked into the test program.
// They are declared as arrays because the address of each symbol is what counts: end minus start
// gives the size in bytes.
extern "C" const unsigned char quillora_test_frame_png[];
extern "C" const unsigned char quillora_test_frame_png_end[];

using namespace gui;

namespace {

// Bounding box of pixels that differ from `ground`.
CRect inkBox(const CSurface& s, CColor ground) {
    // Each differing pixel joins the box as a 1 x 1 rect, so right and bottom end up one past the
    // last inked pixel. If nothing differs, the default box comes back unchanged.
    CRect box;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.getPixel(x, y) != ground)
                box = box.unite(CRect(x, y, x + 1, y + 1));
    return box;
}

TEST(DrawContext, BlendsStraightAlphaOverOpaqueAndTransparentPixels) {
    CSurface s(4, 1, kBlackCColor);
    s.setPixel(2, 0, kTransparentCColor);
    s.setPixel(3, 0, kTransparentCColor);
    CDrawContext c(s);
    // White at alpha 128 over opaque black gives 255 * 128 / 255 = 128 per colour channel, and the
    // alpha stays 255. The fill covers columns 0 to 2 and leaves column 3 for blendPixel.
    c.setFillColor({255, 255, 255, 128});
    c.fillRect({0, 0, 3, 1});
    EXPECT_EQ(s.getPixel(0, 0), (CColor{128, 128, 128, 255}));
    EXPECT_EQ(s.getPixel(2, 0), (CColor{255, 255, 255, 128})) << "colour kept, alpha taken";
    // The coverage scales the alpha: 255 * 0.5 = 127.5, which is expected to round up to 128. On a
    // transparent pixel the red itself must not darken.
    c.blendPixel(3, 0, {255, 0, 0, 255}, 0.5f);
    EXPECT_EQ(s.getPixel(3, 0), (CColor{255, 0, 0, 128}));
}

TEST(DrawContext, FramesFillsAndPicturesStayInsideTheClip) {
    CSurface s(10, 10, kBlackCColor);
    CDrawContext c(s);
    c.setFrameColor(kWhiteCColor);
    // The rect runs from 1 to 9, so its outline occupies rows and columns 1 and 8.
    c.drawRect({1, 1, 9, 9});
    EXPECT_EQ(s.getPixel(1, 1), kWhiteCColor);
    EXPECT_EQ(s.getPixel(8, 8), kWhiteCColor);
    EXPECT_EQ(s.getPixel(8, 4), kWhiteCColor);
    EXPECT_EQ(s.getPixel(9, 9), kBlackCColor) << "right and bottom are one past";
    EXPECT_EQ(s.getPixel(4, 4), kBlackCColor) << "a frame, not a fill";

    // The clip admits rows and columns 0 to 4 only. The ink box still reaches 9 because the white
    // frame drawn earlier ends at column 8. The pixel at (5, 4) lies inside that frame but outside
    // the clip, so it must still be black.
    c.setClipRect({0, 0, 5, 5});
    c.setFillColor({0, 255, 0, 255});
    c.fillRect({-100, -100, 100, 100});
    EXPECT_EQ(inkBox(s, kBlackCColor), CRect(0, 0, 9, 9)) << "the fill stopped at the clip";
    EXPECT_EQ(s.getPixel(4, 4), (CColor{0, 255, 0, 255}));
    EXPECT_EQ(s.getPixel(5, 4), kBlackCColor);
}

TEST(DrawContext, PicturesAreCopiedFromTheirSourceOffset) {
    CSurface strip(2, 6);
    // Every source row gets its own red, 0, 40, 80 up to 200, so one red value tells which row of
    // the strip was copied.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 2; ++x)
            strip.setPixel(x, y, {std::uint8_t(y * 40), 0, 0, 255});
    CBitmap* picture = new CBitmap(std::move(strip));
    CSurface s(4, 4, kBlackCColor);
    CDrawContext c(s);
    // Source row 2 lands on target row 1, hence red 2 * 40 = 80, and row 3 lands on target row 2
    // with 120. The pixel at (3, 3) is just past the target rect.
    c.drawBitmap(*picture, {1, 1, 3, 3}, {0, 2});
    EXPECT_EQ(s.getPixel(1, 1).red, 80);
    EXPECT_EQ(s.getPixel(2, 2).red, 120);
    EXPECT_EQ(s.getPixel(3, 3), kBlackCColor);
    // Only source rows 4 and 5 remain below this offset, so target row 1 shows 5 * 40 = 200 and
    // row 2 gets nothing. Column 0 is read because the first picture did not cover it.
    c.drawBitmap(*picture, {0, 0, 4, 4}, {0, 4}); // runs off the picture's end
    EXPECT_EQ(s.getPixel(0, 1).red, 200);
    EXPECT_EQ(s.getPixel(0, 2), kBlackCColor);
    // Bitmaps are reference counted; this gives up the reference that came with new.
    picture->forget();
}

// The widths in "Hardness" add up to 4279, which at size 12 is about 51.35 pixels. Widths rounded
// to whole thousandths can each be off by 0.5 * 12 / 1000 = 0.006, so eight letters stay within
// 0.048 and a single digit within 0.01.
TEST(DrawContext, TextHasArialsAdvanceWidths) {
    CSurface s(1, 1);
    CDrawContext c(s);
    c.setFont(kNormalFont);
    // Arial (as Helvetica) per 1000 em: H 722, a 556, r 333, d 556, n 556, e 556, s 500.
    EXPECT_NEAR(c.getStringWidth("Hardness"), 12.0 * 4279 / 1000, 0.05);
    EXPECT_NEAR(c.getStringWidth("0"), 12.0 * 556 / 1000, 0.01);
    const CFontMetrics m = c.getFontMetrics();
    // These figures are in Arial's own units, 2048 to the em: the ascent is about 10.86 pixels and
    // the descent about 2.54. The descent is expected as a positive number.
    EXPECT_NEAR(m.ascent, 12.0 * 1854 / 2048, 0.01);
    EXPECT_NEAR(m.descent, 12.0 * 434 / 2048, 0.01);
}

TEST(DrawContext, TextIsAlignedInItsRectAndClippedToIt) {
    // The centre of this box is (60, 22), which is where the expected ink centres come from. The
    // left-aligned case does not use its centre; it checks that the ink begins within two pixels
    // of the box's left edge.
    const CRect box(10, 10, 110, 34);
    struct Case {
        CHoriTxtAlign align;
        double inkCentreX;
    } cases[] = {{kCenterText, 60.0}, {kLeftText, 0}};
    for (const Case& k : cases) {
        CSurface s(120, 44, kBlackCColor);
        CDrawContext c(s);
        c.setFontColor(kWhiteCColor);
        c.drawString("Voices 32", box, k.align);
        const CRect ink = inkBox(s, kBlackCColor);
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 22.0, 1.5) << "vertically centred";
        if (k.align == kCenterText)
            EXPECT_NEAR((ink.left + ink.right) / 2.0, k.inkCentreX, 1.5);
        else
            EXPECT_LE(ink.left, 12);
    }
    CSurface s(120, 44, kBlackCColor);
    CDrawContext c(s);
    c.setFontColor(kWhiteCColor);
    // The box is 40 pixels wide and ends at 50. Since the ink box's right side is one past the
    // last pixel, 50 itself is still allowed.
    c.drawString("A name far too long for this little box", {10, 10, 50, 34}, kLeftText);
    EXPECT_LE(inkBox(s, kBlackCColor).right, 50);
}

TEST(DrawContext, BadUtf8DrawsWithoutHarm) {
    CSurface s(60, 20, kBlackCColor);
    CDrawContext c(s);
    c.setFontColor(kWhiteCColor);
    // The bytes hold a two-byte lead without its continuation, a plain "(", a byte that never
    // occurs in UTF-8 and a three-byte character cut off by the end of the string. Something must
    // still be drawn.
    c.drawString("\xC3(\xFF\xE2\x82", {0, 0, 60, 20}, kLeftText);
    EXPECT_FALSE(inkBox(s, kBlackCColor).isEmpty());
}

TEST(TestFrameImage, MatchesTheStoredRenderWithinASmallTolerance) {
    const CSurface actual = guitest::renderTestFrame();
    CBitmap* stored = new CBitmap(std::span<const std::uint8_t>(
        quillora_test_frame_png,
        static_cast<std::size_t>(quillora_test_frame_png_end - quillora_test_frame_png)));
    // The sizes must agree before the loop, because it reads both pictures at the same
    // coordinates.
    ASSERT_EQ(stored->getWidth(), actual.width());
    ASSERT_EQ(stored->getHeight(), actual.height());
    int worst = 0, differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const CColor a = actual.getPixel(x, y), b = stored->surface().getPixel(x, y);
            // A pixel's difference is that of its worst channel, alpha included. Differences of 1
            // or 2 are not counted as differing, though they still enter `worst`.
            const int d = std::max({std::abs(a.red - b.red), std::abs(a.green - b.green),
                                    std::abs(a.blue - b.blue), std::abs(a.alpha - b.alpha)});
            worst = std::max(worst, d);
            differing += d > 2;
        }
    stored->forget();
    // Recorded ahead of the checks, so the test report holds both numbers whether the test passes
    // or fails.
    RecordProperty("worstChannelDifference", worst);
    RecordProperty("pixelsDifferingByMoreThan2", differing);
    EXPECT_LE(worst, 24) << "regenerate with gui_render_reference only for intended changes";
    // Integer division: 240 * 140 / 1000 allows 33 differing pixels.
    EXPECT_LE(differing, actual.width() * actual.height() / 1000);
}

} // namespace
