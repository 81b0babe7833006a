// Knobs and their value boxes, driven by scripted mouse, wheel and keys.
#include "core/ParameterText.h"
#include "editor/EditorFixture.h"
#include "editor/TooltipTexts.h"

#include <array>

namespace quillora::test {
namespace {

// Works knobs through scripted window input and the host's dispatcher, then compares what the
// frame's value boxes show with what the plug-in holds and what the host was told. Each test
// starts with the editor open, one idle done and the host's record empty, so the calls it counts
// are its own. Whether a box is attached can be checked straight after the input, but its value
// and text are read only after an idle.
class Tooltips : public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(open());
        idle();
        host.clear();
    }
    // Asks the plug-in through the dispatcher, as a host would, for the text of the value it holds
    // now. The zeroed buffer reads as an empty string if nothing is written to it.
    std::string hostText(int parameter) {
        std::array<char, 64> text{};
        dispatch(vst::effGetParamDisplay, parameter, 0, text.data());
        return text.data();
    }
};

TEST_F(Tooltips, LeftPressShowsTheBoxReleaseHidesItAndTheTextFollowsTheDrag) {
    const gui::CPoint c = knobCentre(kVolume);
    window().mouseDown(c.x, c.y, gui::kLButton);
    // Asserted rather than expected, because the checks after the drag dereference the box.
    ASSERT_NE(shownBox(kVolume), nullptr);
    window().mouseMove(c.x, c.y + 40, gui::kLButton); // 40 of 200 pixels down
    idle();
    const float dragged = plugin.getParameter(kVolume);
    // 40 of 200 pixels take off 0.2, so a knob that starts at 1.0 ends at 0.8. The tolerance
    // covers the drag's arithmetic; the box must then match the plug-in's float exactly.
    EXPECT_NEAR(dragged, 0.8f, 1e-6f);
    EXPECT_EQ(shownBox(kVolume)->getValue(), dragged);
    EXPECT_EQ(shownBox(kVolume)->getDisplayText(), hostText(kVolume));
    window().mouseUp(c.x, c.y + 40, gui::kLButton);
    EXPECT_EQ(shownBox(kVolume), nullptr);
    // The whole drag is one gesture: one begin and one end, however many automate calls lie
    // between them. Only the last of those has to carry the final value.
    EXPECT_EQ(calls(vst::audioMasterBeginEdit).size(), 1u);
    EXPECT_EQ(calls(vst::audioMasterEndEdit).size(), 1u);
    const auto automated = calls(vst::audioMasterAutomate);
    ASSERT_FALSE(automated.empty());
    EXPECT_EQ(automated.back(), std::make_pair(vst::int32{kVolume}, dragged));
}

TEST_F(Tooltips, OnlyLeftAloneOrWithShiftOrAltShowsTheBox) {
    struct Row {
        int buttons;
        bool shows;
    };
    // Shift and Alt each pass alone but not together, so the match is on exact combinations, not
    // on the left button's bit being set.
    const Row rows[] = {
        {gui::kLButton, true},
        {gui::kLButton | gui::kShift, true},
        {gui::kLButton | gui::kAlt, true},
        {gui::kLButton | gui::kControl, false}, // sets the default instead
        {gui::kRButton, false},
        {gui::kMButton, false},
        {gui::kLButton | gui::kShift | gui::kAlt, false},
        {gui::kLButton | gui::kDoubleClick, false},
        {gui::kRButton | gui::kShift, false},
    };
    const gui::CPoint c = knobCentre(kTreble);
    for (const Row& r : rows) {
        window().mouseDown(c.x, c.y, r.buttons);
        EXPECT_EQ(shownBox(kTreble) != nullptr, r.shows) << r.buttons;
        // Releasing with the same buttons leaves no box behind, so a row can't pass on the box of
        // the row before.
        window().mouseUp(c.x, c.y, r.buttons);
        EXPECT_EQ(shownBox(kTreble), nullptr) << r.buttons;
    }
}

TEST_F(Tooltips, CtrlClickSetsTheDefaultValueWithoutABox) {
    // Moves the value off its default first; otherwise a click that did nothing would pass too.
    plugin.setParameter(kMaxPoly, 0.2f);
    const gui::CPoint c = knobCentre(kMaxPoly);
    window().click(c.x, c.y, gui::kLButton | gui::kControl);
    EXPECT_EQ(plugin.getParameter(kMaxPoly), 1.0f);
    EXPECT_EQ(shownBox(kMaxPoly), nullptr);
}

TEST_F(Tooltips, WheelBoxesStayAndTheLaterOneIsDrawnOnTop) {
    const gui::CPoint fine = knobCentre(kTuning), random = knobCentre(kRandom);
    const float tuning = plugin.getParameter(kTuning);
    EXPECT_TRUE(window().wheel(fine.x, fine.y, 1.0f));
    EXPECT_TRUE(window().wheel(random.x, random.y, 1.0f));
    idle();
    EXPECT_NEAR(plugin.getParameter(kTuning), tuning + 0.1f, 1e-6f);
    // The list follows drawing order, so Random's box, opened second, must come last.
    EXPECT_EQ(shownBoxes(),
              (std::vector<gui::CRect>{place(kTuning).tooltip, place(kRandom).tooltip}));
    // In the 8 overlapping pixels Random's box is seen: its frame's black
    // edge at x = 128 rather than Tuning's grey fill.
    EXPECT_EQ(window().pixel(128, 168), gui::kBlackCColor.toPixel());
    // Idle and other knobs' wheel turns do not hide them; a release on the knob does.
    window().wheel(knobCentre(kDecay).x, knobCentre(kDecay).y, -1.0f);
    idle();
    EXPECT_EQ(shownBoxes().size(), 3u);
    // The click ends in a release on Tuning's knob, which takes away that knob's box alone.
    window().click(fine.x, fine.y);
    EXPECT_EQ(shownBox(kTuning), nullptr);
    EXPECT_NE(shownBox(kRandom), nullptr);
}

TEST_F(Tooltips, AKnobWithMouseInputOffIgnoresTheWheel) {
    knob(kStereo).setMouseEnabled(false);
    const float before = plugin.getParameter(kStereo);
    // False reports that the turn was not taken.
    EXPECT_FALSE(window().wheel(knobCentre(kStereo).x, knobCentre(kStereo).y, 1.0f));
    EXPECT_EQ(plugin.getParameter(kStereo), before);
    EXPECT_EQ(shownBox(kStereo), nullptr);
}

TEST_F(Tooltips, ArrowKeysOfTheHostTurnTheFocusedKnobAndShowItsBox) {
    const gui::CPoint c = knobCentre(kDecay);
    window().click(c.x, c.y); // focus; the box comes and goes
    const float before = plugin.getParameter(kDecay);
    EXPECT_EQ(dispatch(vst::effEditKeyDown, 0, vst::VKEY_UP, nullptr, 0.0f), 1);
    EXPECT_NEAR(plugin.getParameter(kDecay), before + 0.1f, 1e-6f);
    EXPECT_NE(shownBox(kDecay), nullptr);
    EXPECT_EQ(dispatch(vst::effEditKeyDown, 0, vst::VKEY_DOWN, nullptr, 1.0f), 1); // Shift
    // Up adds 0.1 and Down with Shift takes back a tenth of that, 0.01, which leaves 0.09 above
    // the start.
    EXPECT_NEAR(plugin.getParameter(kDecay), before + 0.09f, 1e-6f);
}

TEST_F(Tooltips, KeysTheEditorDoesNotUseAreLeftToTheHost) {
    EXPECT_EQ(dispatch(vst::effEditKeyDown, ' ', vst::VKEY_SPACE, nullptr, 0.0f), 0);
    EXPECT_EQ(dispatch(vst::effEditKeyUp, ' ', vst::VKEY_SPACE, nullptr, 0.0f), 0);
    // Gives a knob the focus, since the keys above were sent with none clicked. Even then Space, a
    // letter and the release of an arrow key must return 0.
    window().click(knobCentre(kDecay).x, knobCentre(kDecay).y);
    EXPECT_EQ(dispatch(vst::effEditKeyDown, ' ', vst::VKEY_SPACE, nullptr, 0.0f), 0);
    EXPECT_EQ(dispatch(vst::effEditKeyDown, 'a', 0, nullptr, 0.0f), 0);
    EXPECT_EQ(dispatch(vst::effEditKeyUp, 0, vst::VKEY_UP, nullptr, 0.0f), 0);
}

TEST_F(Tooltips, EveryBoxShowsTheHostsTextForTheValuePushedToIt) {
    for (int i = 0; i < kNumParameters; ++i)
        for (float v : {0.0f, 0.123f, 0.5f, 0.77f, 1.0f}) {
            std::array<char, kParameterTextChars + 1> expected{};
            parameterValueText(i, v, expected);
            EXPECT_EQ(tooltipText(i)(v), expected.data()) << i << " " << v;
        }
    plugin.setParameter(kModAmt, 0.9f);
    // A wheel turn of zero opens the box without moving the value from 0.9.
    window().wheel(knobCentre(kModAmt).x, knobCentre(kModAmt).y, 0.0f);
    idle();
    ASSERT_NE(shownBox(kModAmt), nullptr);
    EXPECT_EQ(shownBox(kModAmt)->getDisplayText(), hostText(kModAmt));
    // A fixed text is checked as well, because two equal but wrong texts would pass the comparison
    // above.
    EXPECT_EQ(hostText(kModAmt), "Trem 80.0");
}

TEST_F(Tooltips, ClosingWithBoxesShownReleasesEveryBox) {
    window().wheel(knobCentre(kTuning).x, knobCentre(kTuning).y, 1.0f);
    // The button stays down, so close meets one box left by the wheel and one still held open by a
    // press.
    window().mouseDown(knobCentre(kVolume).x, knobCentre(kVolume).y, gui::kLButton);
    close(); // ASan shows a box released twice or never
    EXPECT_EQ(editor().getFrame(), nullptr);
    ASSERT_TRUE(open());
    EXPECT_TRUE(shownBoxes().empty());
}

} // namespace
} // namespace quillora::test
