// The push after every parameter change and the idle refresh: knobs and
// boxes move at the next idle, the display texts follow the plug-in.
#include "editor/EditorFixture.h"
#include "gui/CTextLabel.h"

#include <cstring>

namespace quillora::test {
namespace {

// SetUp opens the editor and lets one idle pass, so the first drawing and the filling of the
// display texts are done before a test begins. What a test sees afterwards comes from its own
// changes.
class Refresh : public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(open());
        idle();
    }
    // Looks one pixel inside the area's top left corner for a label that covers it. With no label
    // there the helper yields "(none)", so a test fails with a readable mismatch instead of a null
    // access.
    std::string labelAt(const gui::CRect& area) {
        auto* label = viewAt<gui::CTextLabel>(area.left + 1, area.top + 1);
        return label ? label->getText() : "(none)";
    }
    std::string number() { return labelAt(kProgramNumberArea); }
    std::string voices() { return labelAt(kVoicesArea); }
    // Plays `count` note-ons at once: switches the plug-in on, hands over one event list and
    // renders 64 frames, in which the queued notes take their voices. Keys run 30, 32, 34 and so
    // on, so 32 notes end at key 92; above 49 notes the key would leave the MIDI range of 0 to
    // 127.
    void playNotes(int count) {
        dispatch(vst::effMainsChanged, 0, 1);
        std::vector<vst::VstMidiEvent> notes(static_cast<std::size_t>(count));
        // The pointers aim into `notes`, which has its full size from the start; growing it later
        // would leave them dangling.
        std::vector<vst::VstEvent*> pointers;
        for (int i = 0; i < count; ++i) {
            auto& n = notes[static_cast<std::size_t>(i)];
            n.type = vst::kVstMidiType;
            n.byteSize = sizeof n;
            n.midiData[0] = static_cast<char>(0x90);
            n.midiData[1] = static_cast<char>(30 + i * 2);
            n.midiData[2] = 100;
            pointers.push_back(reinterpret_cast<vst::VstEvent*>(&n));
        }
        // The event list ends in an array of pointers, so its header needs extra room for `count`
        // of them. The vector also zeroes the header fields that are not set below.
        std::vector<unsigned char> storage(sizeof(vst::VstEvents) +
                                           pointers.size() * sizeof(vst::VstEvent*));
        auto* list = reinterpret_cast<vst::VstEvents*>(storage.data());
        list->numEvents = count;
        std::memcpy(list->events, pointers.data(), pointers.size() * sizeof(vst::VstEvent*));
        dispatch(vst::effProcessEvents, 0, 0, list);
        std::vector<float> l(64), r(64);
        float* out[2] = {l.data(), r.data()};
        e->processReplacing(e, nullptr, out, 64);
    }
};

TEST_F(Refresh, AHostParameterChangeMovesTheKnobAtTheNextIdleNotBefore) {
    e->setParameter(e, kVolume, 0.25f); // the host's automation
    EXPECT_EQ(knob(kVolume).getValue(), 1.0f) << "the push only stores";
    window().clearPresented();
    idle();
    EXPECT_EQ(knob(kVolume).getValue(), 0.25f);
    // The knob picture has 101 frames, 0 to 100, so 0.25 lands on frame 25.
    EXPECT_EQ(knob(kVolume).getFrameIndex(), 25);
    // Only the knob was redrawn and shown (its box is hidden).
    ASSERT_EQ(window().presented().size(), 1u);
    EXPECT_EQ(gui::CRect::fromPlatform(window().presented()[0]), place(kVolume).knob);
    // A shown box follows as well.
    window().wheel(knobCentre(kVolume).x, knobCentre(kVolume).y, 0.0f);
    // The wheel turn of zero brought up the box without altering the value, so the new text can
    // come only from this change.
    e->setParameter(e, kVolume, 0.5f);
    idle();
    EXPECT_EQ(shownBox(kVolume)->getDisplayText(), "50.0");
}

TEST_F(Refresh, CommandIndicesChangeNoControl) {
    // The parameters end at 12, so 13 tests the first index past them and -1 the one before.
    for (vst::int32 index : {101, 102, 50, -1, 13}) {
        window().clearPresented();
        e->setParameter(e, index, 0.7f);
        idle();
        EXPECT_TRUE(window().presented().empty()) << index;
    }
}

TEST_F(Refresh, ProgramNumbersShowAs01To99) {
    EXPECT_EQ(number(), "01");
    plugin.setProgram(98);
    idle();
    EXPECT_EQ(number(), "99");
    plugin.setProgram(8);
    idle();
    EXPECT_EQ(number(), "09");
}

TEST_F(Refresh, VoicesShowAs00To32) {
    EXPECT_EQ(voices(), "Voices 00");
    e->setParameter(e, kMaxPoly, 1.0f); // all 32 voices
    playNotes(32);
    // Checked before the text, so that a note that got no voice is not mistaken for a display
    // error.
    ASSERT_EQ(plugin.getActiveVoices(), 32);
    idle();
    EXPECT_EQ(voices(), "Voices 32");
}

TEST_F(Refresh, NamesOf24BytesShowWholeAndAnEmptyNameShowsNothing) {
    const std::string name24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
    dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>(name24.c_str()));
    idle();
    EXPECT_EQ(editor().programNameText(), name24);
    dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>(""));
    idle();
    // An empty name must give an empty text, which differs from the missing text of a closed
    // editor.
    EXPECT_EQ(editor().programNameText(), "");
}

TEST_F(Refresh, AProgramSelectedByTheHostAloneMovesTheKnobsAtTheNextIdle) {
    dispatch(vst::effSetProgram, 0, 3); // "Autopan": ModAmt 0.25, no push
    idle();
    EXPECT_EQ(number(), "04");
    // The idle has to find the new program by itself here, and for every knob, not just the ones
    // that differ most.
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(knob(i).getValue(), plugin.getParameter(i)) << i;
    EXPECT_EQ(knob(kModAmt).getValue(), 0.25f);
}

TEST_F(Refresh, OpenCloseOpenShowsTheValuesOfTheSecondOpen) {
    window().wheel(knobCentre(kTuning).x, knobCentre(kTuning).y, 1.0f);
    close();
    // These changes arrive while no control exists. Hardness is edited in the old program and
    // Treble in the newly selected one, so reopening must read the current program's values and
    // not those last shown.
    e->setParameter(e, kHardness, 0.1f);
    dispatch(vst::effSetProgram, 0, 2);
    e->setParameter(e, kTreble, 0.9f);
    idle();
    ASSERT_TRUE(open());
    EXPECT_EQ(knob(kTreble).getValue(), 0.9f);
    EXPECT_EQ(knob(kHardness).getValue(), plugin.getParameter(kHardness));
    // The Tuning box was showing when the window closed; it must not come back with the new one.
    EXPECT_TRUE(shownBoxes().empty());
    idle();
    EXPECT_EQ(number(), "03");
    EXPECT_EQ(knob(kTreble).getValue(), 0.9f);
}

TEST_F(Refresh, IdleWithNothingChangedRedrawsNothing) {
    idle();
    window().clearPresented();
    for (int i = 0; i < 5; ++i)
        idle();
    EXPECT_TRUE(window().presented().empty());
    // Equal values still go through the push, so it is the comparison with what is shown that must
    // prevent the redraw.
    e->setParameter(e, kRelease, plugin.getParameter(kRelease)); // a push of equal values
    idle();
    EXPECT_TRUE(window().presented().empty());
}

} // namespace
} // namespace quillora::test
