#include "tools/artgen/Mock.h"

#include "tools/artgen/Layout.h"

#include <cstdio>

namespace artgen {

Canvas composeEditorMock(const Pictures& p, const Fonts& fonts) {
    Canvas c = p.background.crop(0, 0, kPanelWidth, kPanelHeight);
    for (std::size_t i = 0; i < kKnobs.size(); ++i) {
        const KnobPlace& k = kKnobs[i];
        int frame = static_cast<int>(k.defaultValue * 100.0f);
        if (i == 7) {
            frame = 73; // one knob off its default, to see an odd angle
        }
        c.draw(p.knob.crop(0, frame * kKnobSize, kKnobSize, kKnobSize), k.rect.left, k.rect.top);
    }
    c.draw(p.menuInactive, kMenuButton.left, kMenuButton.top);
    c.draw(p.prev.crop(0, 0, kButtonSize, kButtonSize), kPrevButton.left, kPrevButton.top);
    c.draw(p.next.crop(0, kButtonSize, kButtonSize, kButtonSize), kNextButton.left,
           kNextButton.top);

    TextStyle label{12.0f, 0.0f, rgb(0, 0, 0)};
    fonts.regular.draw(c, "01", kProgramNumber.left, kProgramNumber.bottom - 4.0f, label);
    fonts.regular.draw(c, "Default", kProgramName.left, kProgramName.bottom - 4.0f, label);
    fonts.regular.draw(c, "Voices 00", kVoices.left, kVoices.bottom - 4.0f, label);

    // The Decay knob's tooltip, as the kit's parameter display draws it.
    const Rect tip{272, 276, 352, 300};
    for (int y = tip.top; y < tip.bottom; ++y) {
        for (int x = tip.left; x < tip.right; ++x) {
            bool edge = x == tip.left || y == tip.top || x == tip.right - 1 || y == tip.bottom - 1;
            c.at(x, y) = premul(edge ? rgb(0, 0, 0) : rgb(64, 64, 64));
        }
    }
    fonts.regular.draw(c, "73 %", tip.centreX(), tip.bottom - 8.0f,
                       {12.0f, 0.0f, rgb(255, 255, 255)}, Align::Centre);
    return c;
}

} // namespace artgen
