/*
 * Builds a fixed scene of real views and renders it through a headless window, so that the same
 * pixels can be stored and compared. Small helpers paint the bitmaps in code, and each bitmap is
 * released once a view has been given it. The views are added to a frame, one idle draws them, and
 * the window's screen is taken before the frame is closed. Changing a colour, position or text
 * here changes the render and calls for a new stored image.
 */
#include "TestFrame.h"

#include "gui/CAnimKnob.h"
#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"
#include "gui/CParamDisplay.h"
#include "gui/CTextLabel.h"
#include "platform/headless/HeadlessWindow.h"

#include <cmath>

using namespace gui;

namespace guitest {

namespace {

// A red disc whose alpha falls from 255 in the middle to 0 at the rim.
CBitmap* makeDisc() {
    CSurface s(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distance from the disc's centre to the pixel's centre, scaled so that 1 is the rim.
            // At (16, 16) it is about 0.044, giving alpha 243; at the corner it is about 1.37.
            // Values from 1 upwards are set to 0, since a negative number must not be converted to
            // an unsigned byte.
            const double r = std::hypot(x + 0.5 - 16, y + 0.5 - 16) / 16;
            s.setPixel(x, y, {220, 30, 30, static_cast<std::uint8_t>(r < 1 ? 255 * (1 - r) : 0)});
        }
    // The caller receives the bitmap's first reference and has to give it up with forget().
    return new CBitmap(std::move(s));
}

// Three 24 x 24 frames: blue, yellow, cyan squares with a white bar.
CBitmap* makeStrip() {
    const CColor colours[3] = {{40, 60, 200, 255}, {230, 200, 40, 255}, {40, 200, 200, 255}};
    CSurface s(24, 72);
    // The bar grows with the frame number: columns 4 to 11, then 4 to 19, then 4 to 23, where the
    // frame's edge cuts it. A wrong source offset therefore shows in the bar as well as in the
    // colour.
    for (int f = 0; f < 3; ++f)
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                s.setPixel(x, f * 24 + y,
                           (y >= 10 && y < 14 && x >= 4 && x < 4 + 8 * (f + 1)) ? kWhiteCColor
                                                                                : colours[f]);
    return new CBitmap(std::move(s));
}

// Stripes under the disc, so that its alpha shows.
class Stripes : public CView {
public:
    using CView::CView;
    void draw(CDrawContext& c) override {
        for (int x = size.left; x < size.right; x += 8) {
            c.setFillColor(((x - size.left) / 8) % 2 ? CColor{20, 20, 20, 255} : kWhiteCColor);
            // The last stripe is cut at the view's right edge when the width is not a multiple of
            // 8.
            c.fillRect({x, size.top, std::min(x + 8, size.right), size.bottom});
        }
    }
};

} // namespace

// Order matters where views overlap: the labels come after the panel they sit on, and the disc
// after its stripes. Views are handed to addView and not released here, unlike the bitmaps.
void buildTestFrame(CFrame& frame) {
    frame.setBackgroundColor({228, 224, 214, 255});

    auto* display = new CParamDisplay(CRect(10, 10, 110, 40));
    display->setBackColor({135, 173, 52, 255});
    display->setFrameColor({30, 40, 20, 255});
    // Leaves a bare panel as the ground for the two labels that follow.
    display->setStyle(kNoTextStyle);
    frame.addView(display);

    auto* number = new CTextLabel(CRect(14, 14, 32, 30), "07");
    number->setFontColor(kBlackCColor);
    number->setBackColor(kTransparentCColor);
    number->setFrameColor(kTransparentCColor);
    number->setHoriAlign(kLeftText);
    frame.addView(number);

    // The text is too long for the 74 pixels of this label, which exercises clipping.
    auto* name = new CTextLabel(CRect(34, 14, 108, 30), "A very long program name");
    name->setFontColor(kBlackCColor);
    name->setBackColor(kTransparentCColor);
    name->setFrameColor(kTransparentCColor);
    name->setHoriAlign(kLeftText);
    frame.addView(name);

    auto* tooltip = new CParamDisplay(CRect(120, 10, 200, 34));
    tooltip->setBackColor({64, 64, 64, 255});
    tooltip->setFontColor(kWhiteCColor);
    tooltip->setFrameColor(kBlackCColor);
    tooltip->setValue(0.25f);
    // Replaces the display's own two-decimal text: 0.25 becomes "25 %". Rounding to the nearest
    // whole number avoids losing one to a product just below it.
    tooltip->setValueToStringFunction(
        [](float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + " %"; });
    frame.addView(tooltip);

    auto* title = new CTextLabel(CRect(10, 48, 230, 72), "ELECTRIC PIANO");
    title->setFont({20.0f, true});
    title->setFontColor({60, 50, 40, 255});
    title->setBackColor(kTransparentCColor);
    title->setFrameColor({60, 50, 40, 255});
    frame.addView(title);

    frame.addView(new Stripes(CRect(10, 80, 74, 130)));
    CBitmap* disc = makeDisc();
    // 32 x 32 like the disc, and centred on the stripes at (42, 105).
    auto* discView = new CView(CRect(26, 89, 58, 121));
    discView->setBackground(disc);
    disc->forget();
    frame.addView(discView);

    CBitmap* strip = makeStrip();
    // Three frames, each 24 pixels high like the view. The value 0.5 selects the yellow one, taken
    // from row 24 of the strip.
    auto* knob = new CAnimKnob(CRect(90, 90, 114, 114), nullptr, 0, 3, 24, strip);
    knob->setValue(0.5f); // the middle frame
    strip->forget();
    frame.addView(knob);

    auto* hardness = new CTextLabel(CRect(130, 90, 230, 110), "Hardness");
    hardness->setFontColor(kBlackCColor);
    // Half-transparent white, so the frame's background shows through: its red of 228 becomes
    // about 242.
    hardness->setBackColor({255, 255, 255, 128});
    hardness->setFrameColor(kBlackCColor);
    frame.addView(hardness);
}

CSurface renderTestFrame() {
    // Declared before the frame is made because the frame is built on it, and it must still exist
    // when the frame is released.
    headless::HeadlessParent parent;
    CFrame* frame = new CFrame(CRect(0, 0, kTestFrameWidth, kTestFrameHeight), &parent, nullptr);
    buildTestFrame(*frame);
    frame->idle();
    // Taken after the idle that draws the views and before forget(), while the window still
    // belongs to an open frame.
    CSurface shown(kTestFrameWidth, kTestFrameHeight, parent.window->screen());
    frame->forget();
    return shown;
}

} // namespace guitest
