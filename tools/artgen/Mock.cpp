#include "tools/artgen/Mock.h"

#include "tools/artgen/Layout.h"

#include "gui/CDrawContext.h"
#include "gui/PngDecoder.h"
#include "gui/PngEncoder.h"

namespace artgen {

namespace {

gui::CRect toRect(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

} // namespace

std::vector<std::uint8_t> composeEditorMock(const EncodedPictures& p) {
    // Decoded as the kit decodes its pictures, then drawn as its views draw them.
    gui::CSurface background = gui::decodePng(p.background), knob = gui::decodePng(p.knob),
                  menu = gui::decodePng(p.menuInactive), next = gui::decodePng(p.next),
                  prev = gui::decodePng(p.prev);
    gui::CSurface surface(kPanelWidth, kPanelHeight);
    gui::CDrawContext dc(surface);
    dc.drawSurface(background, {0, 0, kPanelWidth, kPanelHeight});
    for (std::size_t i = 0; i < kKnobs.size(); ++i) {
        const KnobPlace& k = kKnobs[i];
        // Default values, except one knob at an odd angle.
        int frame = i == 7 ? 73 : static_cast<int>(k.defaultValue * 100.0f);
        dc.drawSurface(knob, toRect(k.rect), {0, frame * kKnobSize});
    }
    dc.drawSurface(menu, toRect(kMenuButton));
    dc.drawSurface(prev, toRect(kPrevButton));
    dc.drawSurface(next, toRect(kNextButton), {0, kButtonSize}); // held down

    dc.setFontColor({0, 0, 0, 255});
    dc.setFont(gui::kNormalFont);
    dc.drawString("01", toRect(kProgramNumber), gui::kLeftText);
    dc.drawString("Soft Keys", toRect(kProgramName), gui::kLeftText);
    dc.drawString("Voices 03", toRect(kVoices), gui::kLeftText);

    // The Decay knob's value box, as the tooltip display draws it.
    const gui::CRect tip{272, 276, 352, 300};
    dc.setFillColor({64, 64, 64, 255});
    dc.fillRect(tip);
    dc.setFrameColor({0, 0, 0, 255});
    dc.drawRect(tip);
    dc.setFontColor({255, 255, 255, 255});
    dc.drawString("73 %", tip, gui::kCenterText);
    return gui::encodePng(surface);
}

} // namespace artgen
