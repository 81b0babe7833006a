// Program selection, names, setParameterAutomated and the command parameters,
// observed through what the host and the editor receive.
#include "plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace vst;
using quillora::Plugin;
using quillora::test::dispatch;
using quillora::test::EventList;
using quillora::test::FakeHost;
using quillora::test::PushRecorder;
using quillora::test::renderPeak;

// Selects programs by every route, namely direct calls, the command parameters, MIDI program
// changes and effEndSetProgram, and checks the effect on the bank, the engine, the host's call
// list and the editor's pushes. The constructor resumes the plug-in and then clears the host's
// record, so each test counts only its own calls. The recording editor is built with the fixture
// but receives nothing until attachEditor is called. Tests that need sounding notes call sound
// first, which leaves exactly two active voices.
class Selection : public ::testing::Test {
protected:
    Selection() : plugin(&FakeHost::callback), editor(&plugin) {
        // Done before any test sends a menu value, since values 0 to 3 ask for files and must not
        // open a real dialog.
        quillora::test::scriptFileDialogs(plugin);
        e = plugin.getAeffect();
        dispatch(e, effMainsChanged, 0, 1);
        host.clear();
    }
    // Both notes start at frame 0 and one block is rendered, because the events count as voices
    // only once the engine has played them. The assertions require silence beforehand: a voice
    // left over would make three. A failure here ends this helper, not the test that called it.
    void sound() {
        EventList notes;
        notes.noteOn(0, 60, 100).noteOn(0, 64, 100);
        dispatch(e, effProcessEvents, 0, 0, notes.get());
        ASSERT_GT(renderPeak(e, 128), 0.0f);
        ASSERT_EQ(plugin.getActiveVoices(), 2);
    }
    void attachEditor() { plugin.setEditor(&editor); }

    FakeHost host{"Other"};
    Plugin plugin;
    PushRecorder editor;
    AEffect* e;
};

TEST_F(Selection, EverySelectionResetsAndUpdatesTheDisplayExactlyOnce) {
    // 5 comes twice on purpose: selecting the program that is already current must still stop the
    // notes and tell the host.
    for (int32 program : {5, 5, 98, 0}) {
        sound();
        host.clear();
        plugin.setProgram(program);
        EXPECT_EQ(host.count(audioMasterUpdateDisplay), 1) << program;
        EXPECT_EQ(host.calls().size(), 1u);
        EXPECT_EQ(plugin.getActiveVoices(), 0) << "the notes stop at once";
        // Compared with exactly zero, so not even a release tail may remain.
        EXPECT_EQ(renderPeak(e, 128), 0.0f);
    }
}

TEST_F(Selection, NextAndPreviousWrapAroundTheBank) {
    plugin.setProgram(98);
    plugin.nextProgram();
    EXPECT_EQ(plugin.getProgram(), 0);
    plugin.previousProgram();
    EXPECT_EQ(plugin.getProgram(), 98);
}

TEST_F(Selection, RenamingTellsNobody) {
    plugin.setProgramName("Warm");
    EXPECT_EQ(std::string(plugin.programs()[0].name()), "Warm");
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(Selection, HostReadingTheParameterInsideAutomateSeesTheNewValue) {
    float seen = -1.0f;
    // Runs inside the plug-in's call to the host, so it catches the order of the two steps. If the
    // host were told before the value was stored, seen would be 0.25, program 0's value for
    // parameter 7.
    host.onAutomate = [&](AEffect* effect, int32 index, float) {
        seen = effect->getParameter(effect, index);
    };
    plugin.setParameterAutomated(7, 0.8f);
    EXPECT_EQ(seen, 0.8f);
    const auto calls = host.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[0].index, 7);
    EXPECT_EQ(calls[0].opt, 0.8f);
}

TEST(SelectionWithoutHost, HostCallsAreSkippedWhileThereIsNoCallback) {
    // Built without the fixture, which always passes a callback. Selection and automation must
    // still take effect here.
    Plugin plugin(nullptr);
    plugin.setProgram(4);
    plugin.setParameterAutomated(3, 0.1f);
    EXPECT_EQ(plugin.getProgram(), 4);
    EXPECT_EQ(plugin.getParameter(3), 0.1f);
    EXPECT_EQ(plugin.getHostIsTracktion(), 0);
}

TEST_F(Selection, EveryParameterCallEndsWithThePushOfThirteenValues) {
    attachEditor();
    // Only 3 is one of the thirteen stored parameters; the others lie outside 0 to 12, and still
    // each call ends with a full push.
    for (int32 index : {3, 101, 50, -1, 13, 104}) {
        editor.pushes.clear();
        plugin.setParameter(index, 0.0f);
        ASSERT_EQ(editor.pushes.size(), 13u) << index;
        for (int32 i = 0; i < 13; ++i) {
            EXPECT_EQ(editor.pushes[i].first, i);
            EXPECT_EQ(editor.pushes[i].second, plugin.getParameter(i));
        }
    }
    EXPECT_EQ(plugin.getParameter(3), 0.0f);
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), 0) << "104 with 0 does not step";
}

TEST_F(Selection, StepButtonClickStepsOnceAndPushesTwice) {
    attachEditor();
    plugin.setProgram(98);
    host.clear();
    editor.pushes.clear();
    plugin.setParameter(quillora::kNextProgramTag, 1.0f);
    // A click sends 1 and then 0. Only the 1 steps, from 98 round to 0, but both calls push
    // thirteen values, which makes 26.
    plugin.setParameter(quillora::kNextProgramTag, 0.0f);
    EXPECT_EQ(plugin.getProgram(), 0);
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), 1);
    EXPECT_EQ(editor.pushes.size(), 26u);

    // Negative zero compares equal to zero and so does not step. NaN compares unequal to
    // everything, so the next call steps back from 0 to 98.
    plugin.setParameter(quillora::kPrevProgramTag, -0.0f);
    EXPECT_EQ(plugin.getProgram(), 0);
    plugin.setParameter(quillora::kPrevProgramTag, std::nanf(""));
    EXPECT_EQ(plugin.getProgram(), 98) << "a value that is not a number steps";
}

TEST_F(Selection, MenuValuesSelectProgramsThroughTheWrapRule) {
    struct Row {
        float value;
        int32 program; // -1: the current program stays
    };
    // The value is truncated, 5 is subtracted and the result is wrapped: 7.9 gives 7 and program
    // 2, 104 gives 99 and wraps to 0, 4 gives -1 and wraps to 98. NaN, infinity and values beyond
    // the 32-bit range, such as 3e9, select nothing.
    const Row rows[] = {
        {7.0f, 2},           {5.0f, 0},
        {103.0f, 98},        {104.0f, 0},
        {4.0f, 98},          {7.9f, 2},
        {-3.0f, 98},         {-0.5f, -1}, // truncates to 0: Save Preset, which needs the editor
        {1e9f, 0},           {-1e9f, 98},
        {0.9f, -1},          {1.0f, -1},
        {2.0f, -1},          {3.0f, -1},
        {std::nanf(""), -1}, {3e9f, -1},
        {-3e9f, -1},         {std::numeric_limits<float>::infinity(), -1},
    };
    for (const Row& r : rows) {
        // No row selects 10, so a program that stayed cannot be mistaken for one that was chosen.
        plugin.setProgram(10);
        host.clear();
        plugin.setParameter(quillora::kPresetMenuTag, r.value);
        EXPECT_EQ(plugin.getProgram(), r.program < 0 ? 10 : r.program) << r.value;
        EXPECT_EQ(host.count(audioMasterUpdateDisplay), r.program < 0 ? 0 : 1) << r.value;
    }
}

TEST_F(Selection, PushAfterAMenuSelectionCarriesTheNewProgram) {
    attachEditor();
    editor.pushes.clear();
    plugin.setParameter(quillora::kPresetMenuTag, 8.0f); // program 3, "Autopan"
    ASSERT_EQ(editor.pushes.size(), 13u);
    // Autopan holds 0.25 here and program 0 holds 0.5, so a push of the old values would show.
    EXPECT_EQ(editor.pushes[5].second, 0.25f);
}

// The UI thread may select a program while the audio thread's automation is
// pushing: the values that arrive last must be the new program's, or the
// knobs keep showing the old one after the editor's idle took the selection.
TEST_F(Selection, ASelectionDuringAPushIsFollowedByTheNewProgramsValues) {
    struct SelectingRecorder : PushRecorder {
        using PushRecorder::PushRecorder;
        void setParameter(int32 index, float value) override {
            // Selects before the first value is recorded, in the middle of a push. This gives the
            // interleaving of two threads without a second thread, so it happens on every run.
            if (pushes.empty())
                static_cast<Plugin*>(getEffect())->setProgram(3);
            PushRecorder::setParameter(index, value);
        }
    } selecting(&plugin);
    plugin.setEditor(&selecting);
    // Writes the parameter's own value back, so the call changes nothing and serves only to start
    // a push.
    plugin.setParameter(0, plugin.getParameter(0)); // program 0, from the audio thread
    // The recorder is a local, so the plug-in must let go of it before it goes out of scope.
    plugin.setEditor(nullptr);
    ASSERT_EQ(plugin.getProgram(), 3);
    ASSERT_GE(selecting.pushes.size(), 13u);
    // Only the last thirteen pushes count; earlier ones may still carry program 0's values. The
    // assertion above keeps this subtraction from going below zero.
    const std::size_t last = selecting.pushes.size() - 13;
    for (int32 i = 0; i < 13; ++i) {
        EXPECT_EQ(selecting.pushes[last + i].first, i);
        EXPECT_EQ(selecting.pushes[last + i].second, plugin.getParameter(i)) << i;
    }
}

TEST_F(Selection, EditorCommandsDoNothingWithoutAnEditorWindow) {
    const std::string before = plugin.programs()[0].name();
    plugin.setParameter(quillora::kProgramNameTag, 0.0f);
    attachEditor(); // present but its window is closed
    plugin.setParameter(quillora::kProgramNameTag, 0.0f);
    EXPECT_EQ(plugin.programs()[0].name(), before);
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), 0);
}

TEST_F(Selection, EndOfProgramChangeResetsTheEngine) {
    sound();
    EXPECT_EQ(dispatch(e, effEndSetProgram), 1);
    EXPECT_EQ(plugin.getActiveVoices(), 0);
    EXPECT_EQ(renderPeak(e, 64), 0.0f);
}

TEST_F(Selection, MidiProgramChangeSelectsAndTheNotesAfterItPlay) {
    EventList list;
    // Events act in list order. The change to program 4 silences key 40, key 60 comes after it and
    // sounds, and the change to 99 is ignored. That leaves one voice and one display update. The 3
    // in 0xC3 shows that the channel does not matter.
    list.noteOn(0, 40, 100).midi(0, 0xC3, 4).noteOn(10, 60, 100).midi(0, 0xC0, 99);
    dispatch(e, effProcessEvents, 0, 0, list.get());
    EXPECT_EQ(plugin.getProgram(), 4);
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), 1);
    EXPECT_GT(renderPeak(e, 64), 0.0f);
    EXPECT_EQ(plugin.getActiveVoices(), 1);

    EventList twice;
    twice.midi(0, 0xC0, 1).midi(0, 0xC0, 2);
    host.clear();
    dispatch(e, effProcessEvents, 0, 0, twice.get());
    EXPECT_EQ(plugin.getProgram(), 2);
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), 2) << "one per selection";
}

} // namespace

// A selection from another thread reaches the engine at the audio thread's
// next call, before that call's events: asked before an event list it
// silences the old notes and the list's notes play; asked between a list and
// its block it silences the old notes and keeps the block's queued ones.
TEST_F(Selection, ASelectionFromAnotherThreadComesBeforeTheNextCallsEvents) {
    for (const bool betweenListAndBlock : {false, true}) {
        SCOPED_TRACE(betweenListAndBlock ? "between list and block" : "before the list");
        // The voice from the round before has to go, or sound would count three instead of two.
        dispatch(e, effEndSetProgram); // silence from the last round
        sound();
        EventList next;
        next.noteOn(5, 72, 100);
        if (betweenListAndBlock) {
            dispatch(e, effProcessEvents, 0, 0, next.get());
            // The list is already queued here, so the selection has to drop the two sounding
            // voices without dropping key 72, which waits for frame 5.
            plugin.setProgram(7);
        } else {
            plugin.setProgram(7);
            dispatch(e, effProcessEvents, 0, 0, next.get());
        }
        EXPECT_GT(renderPeak(e, 64), 0.0f) << "the new note played";
        EXPECT_EQ(plugin.getActiveVoices(), 1) << "only the new note sounds";
        EXPECT_EQ(plugin.getProgram(), 7);
    }
}
