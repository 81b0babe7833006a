// Pictures: found by resource name whatever its case, decoded from PNG, empty
// when absent or broken, and kept alive by every view that shows them.
#include "GuiFixture.h"

#include "gui/CBitmap.h"
#include "gui/PngEncoder.h"

using namespace gui;

namespace {

TEST(Bitmap, LoadsTheEmbeddedPicturesByNameInAnyCase) {
    // Each row gives the size to expect, and a width of 0 means no picture. An unknown or empty
    // name still yields an object that can be asked for its size. The knob strip is 101 frames of
    // 64 rows, 6464 in all.
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {{"Background", 856, 328}, {"KNOB", 64, 6464}, {"knob", 64, 6464},
                 {"MenuActive", 16, 16},   {"Prev", 16, 32},   {"Splashscreen", 856, 328},
                 {"nothing", 0, 0},        {"", 0, 0}};
    for (const Case& c : cases) {
        CBitmap* b = new CBitmap(std::string_view(c.name));
        EXPECT_EQ(b->getWidth(), c.width) << c.name;
        EXPECT_EQ(b->getHeight(), c.height) << c.name;
        EXPECT_EQ(b->isLoaded(), c.width > 0) << c.name;
        b->forget();
    }
}

TEST(Bitmap, DecodesWhatTheEncoderWroteAndRejectsBrokenData) {
    CSurface s(3, 2, kTransparentCColor);
    // The channels differ and the alpha is nearly zero, so swapped channels or colours multiplied
    // by alpha would not come back equal.
    s.setPixel(0, 0, {1, 2, 3, 4});
    s.setPixel(2, 1, {250, 128, 0, 255});
    const auto png = encodePng(s);
    CBitmap* b = new CBitmap(std::span<const std::uint8_t>(png));
    EXPECT_EQ(b->surface().pixels(), s.pixels()) << "straight alpha survives the round trip";
    b->forget();
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    CBitmap* broken = new CBitmap(std::span<const std::uint8_t>(truncated));
    EXPECT_FALSE(broken->isLoaded());
    broken->forget();
}

using BitmapUse = guitest::GuiFixture;

TEST_F(BitmapUse, APictureLivesAsLongAsItsLastUser) {
    CBitmap* b = new CBitmap(CSurface(4, 4, kWhiteCColor));
    auto* v = new CView(CRect(0, 0, 4, 4));
    v->setBackground(b);
    frame->setBackground(b);
    // One reference from new, one taken by the view and one by the frame.
    EXPECT_EQ(b->getNbReference(), 3);
    b->forget(); // the creator's reference
    frame->addView(v);
    // Removing the view also releases it, and its destruction drops its hold on the picture. With
    // the creator's reference gone too, 3 has become 1.
    frame->removeView(v);
    EXPECT_EQ(b->getNbReference(), 1) << "the frame's";
}

} // namespace
