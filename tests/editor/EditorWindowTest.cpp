// Opening, drawing and closing the editor through the dispatcher.
#include "editor/EditorFixture.h"
#include "editor/TooltipDisplay.h"
#include "editor/TooltipKnob.h"
#include "gui/CKickButton.h"
#include "gui/CSplashScreen.h"
#include "gui/CTextEdit.h"
#include "gui/CTextLabel.h"
#include "gui/KnobMode.h"

namespace quillora::test {
namespace {

// The size has to be known before the window exists, because a host makes its own window from it.
// The same edges must hold afterwards for the frame and the window.
TEST_F(EditorFixture, HasAnEditorOf856By328BeforeAndAfterOpen) {
    EXPECT_NE(e->flags & vst::effFlagsHasEditor, 0);
    // The dispatcher is given the address of this pointer and makes it point to a rectangle; the
    // test allocates none.
    vst::ERect* rect = nullptr;
    ASSERT_EQ(dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 856);
    EXPECT_EQ(rect->bottom - rect->top, 328);
    ASSERT_TRUE(open());
    ASSERT_EQ(dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 328);
    EXPECT_EQ(rect->right, 856);
    EXPECT_EQ(frame().getViewSize(), gui::CRect(0, 0, 856, 328));
    EXPECT_EQ(window().width(), 856);
    EXPECT_EQ(window().height(), 328);
}

TEST_F(EditorFixture, OpenBuildsTheControlsInDrawingOrderWithNoBoxShown) {
    ASSERT_TRUE(open());
    // Splash area, 13 knobs, number, name, menu, previous, next, voices.
    ASSERT_EQ(frame().getNbViews(), 20);
    // The indices below follow from the order: 0 the splash area, 1 to 13 the knobs, 14 the
    // number, 15 the name, 16 the menu, 17 and 18 the program buttons, 19 the voices.
    EXPECT_NE(dynamic_cast<gui::CSplashScreen*>(frame().getView(0)), nullptr);
    for (int i = 0; i < 13; ++i) {
        auto* knob = dynamic_cast<TooltipKnob*>(frame().getView(1 + i));
        ASSERT_NE(knob, nullptr);
        // Knobs follow the order of kKnobPlaces, so the tag comes from that table and not from the
        // loop index.
        EXPECT_EQ(knob->getTag(), kKnobPlaces[static_cast<std::size_t>(i)].parameter);
        EXPECT_EQ(knob->getValue(), plugin.getParameter(knob->getTag()));
        EXPECT_EQ(knob->getNumSubPixmaps(), 101);
        EXPECT_EQ(knob->getZoomFactor(), 20.0f);
    }
    EXPECT_EQ(dynamic_cast<gui::CTextEdit*>(frame().getView(15))->getTag(), kProgramNameTag);
    EXPECT_EQ(dynamic_cast<gui::CKickButton*>(frame().getView(17))->getTag(), kPrevProgramTag);
    EXPECT_EQ(dynamic_cast<gui::CKickButton*>(frame().getView(18))->getTag(), kNextProgramTag);
    for (int i = 0; i < frame().getNbViews(); ++i)
        EXPECT_EQ(dynamic_cast<TooltipDisplay*>(frame().getView(i)), nullptr);
}

TEST_F(EditorFixture, FirstIdleDrawsThePanelAndFillsTheDisplayTexts) {
    // The program is chosen before the window exists, so the texts cannot depend on a change seen
    // while open. Index 98 shows as 99.
    plugin.setProgram(98);
    ASSERT_TRUE(open());
    idle();
    ASSERT_FALSE(window().presented().empty());
    // The display's green shows between the texts.
    const std::uint32_t green = kDisplayGreen.toPixel();
    EXPECT_EQ(window().pixel(520, 100), green) << "the name field's box";
    auto* number = viewAt<gui::CTextLabel>(340, 95);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getText(), "99");
    EXPECT_EQ(editor().programNameText(), plugin.programs()[98].name());
}

TEST_F(EditorFixture, ConstructionSetsTheSharedKnobModeToLinear) {
    // The mode is shared by all instances. Setting it to circular first makes the second
    // constructor's reset to linear visible.
    EXPECT_EQ(dispatch(vst::effSetEditKnobMode, 0, gui::kCircularMode), 1);
    EXPECT_EQ(gui::getSharedKnobMode(), gui::kCircularMode);
    Plugin second(&FakeHost::callback);
    EXPECT_EQ(gui::getSharedKnobMode(), gui::kLinearMode);
}

TEST_F(EditorFixture, CloseEndsTheWindowAndLaterCallsDoNothing) {
    ASSERT_TRUE(open());
    close();
    EXPECT_EQ(parent.window, nullptr);
    EXPECT_EQ(editor().getFrame(), nullptr);
    // Idle, a parameter change and a second close must each cope with having no window and no
    // controls.
    idle();
    plugin.setParameter(3, 0.1f);
    close();
    // A closed editor has no name text at all, as opposed to an empty one.
    EXPECT_FALSE(editor().programNameText());
}

TEST_F(EditorFixture, TwoInstancesKeepTheirOwnWindowsAndValues) {
    Plugin other(&FakeHost::callback);
    headless::HeadlessParent otherParent;
    vst::AEffect* o = other.getAeffect();
    ASSERT_TRUE(open());
    ASSERT_EQ(o->dispatcher(o, vst::effEditOpen, 0, 0, &otherParent, 0.0f), 1);
    // Parameter 12 belongs to the knob at (760, 232). Each instance gets its own value, so a
    // shared control or bitmap state would show up in the value or in the pixel compared below.
    e->setParameter(e, 12, 0.2f);
    o->setParameter(o, 12, 0.7f);
    idle();
    o->dispatcher(o, vst::effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(viewAt<TooltipKnob>(760, 232)->getValue(), 0.2f);
    EXPECT_NE(window().pixel(760, 250), otherParent.window->pixel(760, 250));
    close();
    // The second editor must go on idling and keep its window after the first has closed.
    o->dispatcher(o, vst::effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_NE(otherParent.window, nullptr);
    o->dispatcher(o, vst::effEditClose, 0, 0, nullptr, 0.0f);
}

} // namespace
} // namespace quillora::test
