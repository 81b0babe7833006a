// The program strip and the about picture acting on the plug-in: rename,
// menu (file commands and programs), step buttons, splash screen, and the
// messages shown in the window where no dialog program exists.
#include "editor/EditorDialogs.h"
#include "editor/EditorFixture.h"
#include "editor/MessageView.h"
#include "gui/CSplashScreen.h"
#include "presets/ProgramFiles.h"
#include "tools/host/MidiEventRecord.h"

#include <filesystem>
#include <fstream>
#include <utility>

namespace quillora::test {
namespace {

// Drives the open editor as a user or host would, by clicks in a simulated window, dispatcher
// calls and setParameter with a command's tag, then checks the programs, the calls the host
// recorded and the dialogs asked for. SetUp opens the editor, lets it idle once and clears the
// host's record, so that a test counts only its own calls. Scripted answers for menus and file
// dialogs must be queued before the action, because the command runs inside the click or
// setParameter call. Knobs and the name field catch up with the plug-in at idle(), so checks on
// them come after it.
class Commands : public EditorFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(open());
        idle();
        host.clear();
    }
    void clickName() { window().click(400, 98); }
    // Presses 8 pixels inside the area's top left corner. What is chosen comes from the preceding
    // answerNextMenu, where 0 to 3 are the file commands, 4 is a separator and 5 + n is program n.
    void clickMenu(int buttons = gui::kLButton) {
        window().click(kProgramMenuArea.left + 8, kProgramMenuArea.top + 8, buttons);
    }
    // An event list with a MIDI change to program 7, whose display update
    // the host answers with setParameter(tag, value), as long as the list
    // lasts; true when it did.
    bool commandFromInsideAnEventList(int tag, float value) {
        bool asked = false;
        // The flag is set before setParameter is called, so a display update caused by that very
        // command finds it set and does not send the command again.
        host.onUpdateDisplay = [&asked, tag, value](vst::AEffect* effect) {
            if (!std::exchange(asked, true))
                effect->setParameter(effect, tag, value);
        };
        // Status 0xC0 is a MIDI program change on the first channel, and 7 is its data byte.
        vst::VstMidiEvent change = host::midiEventRecord(0, 0xC0, 7, 0);
        vst::VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<vst::VstEvent*>(&change);
        dispatch(vst::effProcessEvents, 0, 0, &list);
        // The callback holds a reference to the local flag, so it must be gone before this
        // returns: a command put off until idle can update the display again.
        host.onUpdateDisplay = nullptr;
        return asked;
    }
    // Creates the folder but not the file. Each test passes a name of its own, so tests running
    // side by side do not meet in one file, and removes the file itself.
    std::filesystem::path tempFile(const std::string& name) {
        const auto dir = std::filesystem::temp_directory_path() / "quillora-editor-tests";
        std::filesystem::create_directories(dir);
        return dir / name;
    }
};

// The typed text has 30 characters and the program keeps the first 24, ending in "charact". The
// field goes on showing all 30 until idle copies the stored name back into it.
TEST_F(Commands, TypedNamesAreStoredCutTo24BytesAndShownCutAfterIdle) {
    clickName();
    ASSERT_TRUE(window().isTextEditOpen());
    EXPECT_EQ(window().editText(), plugin.programs()[0].name());
    window().type("A name of thirty characters!!!");
    window().pressEnter();
    EXPECT_STREQ(plugin.programs()[0].name(), "A name of thirty charact");
    EXPECT_EQ(calls(vst::audioMasterUpdateDisplay).size(), 1u);
    ASSERT_EQ(calls(vst::audioMasterAutomate).size(), 1u);
    EXPECT_EQ(calls(vst::audioMasterAutomate)[0].first, kProgramNameTag);
    EXPECT_EQ(editor().programNameText(), "A name of thirty characters!!!");
    idle();
    EXPECT_EQ(editor().programNameText(), "A name of thirty charact");
}

TEST_F(Commands, ClickingAwayFromTheFieldCommitsTheEdit) {
    clickName();
    window().type("Clicked away");
    // No Enter is pressed: the click on another control must by itself close the field and store
    // its text.
    window().click(knobCentre(kDecay).x, knobCentre(kDecay).y);
    EXPECT_FALSE(window().isTextEditOpen());
    EXPECT_STREQ(plugin.programs()[0].name(), "Clicked away");
}

TEST_F(Commands, EnterWithoutAChangeSendsNothingAndAnEmptyFieldEmptiesTheName) {
    clickName();
    window().pressEnter();
    EXPECT_TRUE(calls(vst::audioMasterAutomate).empty());
    clickName();
    // type replaces the whole text, so typing nothing is still a change from the old name, and
    // Enter stores the empty name.
    window().type("");
    window().pressEnter();
    EXPECT_STREQ(plugin.programs()[0].name(), "");
}

TEST_F(Commands, RenameDoesNothingWhileTheWindowIsClosed) {
    const std::string before = plugin.programs()[0].name();
    close();
    // The value sent with this tag carries no name; the text would come from the field, and a
    // closed editor has none to read.
    e->setParameter(e, kProgramNameTag, 0.0f);
    EXPECT_EQ(plugin.programs()[0].name(), before);
    EXPECT_TRUE(calls(vst::audioMasterUpdateDisplay).empty());
}

TEST_F(Commands, TheMenuListsCommandsThenProgramsAndChoosingAProgramSelectsIt) {
    // Renames program 0 after the editor was opened, so a list of titles built at opening time
    // would show the old name.
    dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>("Renamed"));
    window().answerNextMenu(7); // the third program
    clickMenu();
    ASSERT_EQ(window().menus().size(), 1u);
    const auto& items = window().menus()[0].items;
    // Four file commands, one separator and 99 programs make 104 items, broken into four columns
    // of 26.
    ASSERT_EQ(items.size(), 104u);
    EXPECT_EQ(items[0].title, "Save Preset...");
    EXPECT_EQ(items[3].title, "Load Bank...");
    EXPECT_TRUE(items[4].separator);
    EXPECT_EQ(items[5].title, "Renamed") << "names as they are at the click";
    EXPECT_TRUE(items[26].columnBreak && items[52].columnBreak && items[78].columnBreak);
    EXPECT_EQ(window().menus()[0].x, kProgramMenuArea.left);
    EXPECT_EQ(window().menus()[0].y, kProgramMenuArea.bottom);
    EXPECT_EQ(plugin.getProgram(), 2);
    const auto automated = calls(vst::audioMasterAutomate);
    ASSERT_EQ(automated.size(), 1u);
    // The item's index goes out as it is, 7.0, not scaled into the 0 to 1 range of a knob's value.
    EXPECT_EQ(automated[0], std::make_pair(kPresetMenuTag, 7.0f));
    idle();
    EXPECT_EQ(knob(kModAmt).getValue(), plugin.getParameter(kModAmt));
}

TEST_F(Commands, AProgramNamedDashIsASeparatorTheOthersKeepTheirIndices) {
    // effSetProgramName renames the current program, so program 1 is selected for the renaming and
    // program 0 again afterwards.
    dispatch(vst::effSetProgram, 0, 1);
    dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>("-"));
    dispatch(vst::effSetProgram, 0, 0);
    window().answerNextMenu(6); // program 1: a separator, not chosen
    clickMenu();
    EXPECT_TRUE(window().menus().back().items[6].separator);
    EXPECT_EQ(plugin.getProgram(), 0);
    EXPECT_TRUE(calls(vst::audioMasterAutomate).empty());
    // Item 7 is still program 2, since 7 - 5 = 2: the separator keeps the place of program 1.
    window().answerNextMenu(7);
    clickMenu(gui::kRButton); // the right button opens it too
    EXPECT_EQ(plugin.getProgram(), 2);
}

TEST_F(Commands, EscapeSendsNothing) {
    window().answerNextMenu(-1);
    clickMenu();
    EXPECT_TRUE(calls(vst::audioMasterAutomate).empty());
    // A dismissed menu must not keep the focus either.
    EXPECT_EQ(frame().getFocusView(), nullptr);
}

TEST_F(Commands, LoadBankFromTheMenuReadsTheFileSelectsProgramZeroAndMovesTheKnobs) {
    const auto bank = tempFile("ten.vkb");
    {
        std::ofstream out(bank);
        // The thirteen values on each line are all different, so a value that landed on the wrong
        // knob would show. The file holds ten programs of the 99 and still loads.
        out << "Quillora Preset Bank\n";
        for (int i = 0; i < 10; ++i)
            out << "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 0.25 0.75 0.35 0.45 Bank" << i << "\n";
    }
    // Starts away from program 0, so that finding it selected afterwards is the load's doing.
    dispatch(vst::effSetProgram, 0, 40);
    dialogs->answer(bank);
    window().answerNextMenu(3);
    clickMenu();
    EXPECT_EQ(calls(vst::audioMasterAutomate).at(0), std::make_pair(kPresetMenuTag, 3.0f));
    ASSERT_EQ(dialogs->dialogs.size(), 1u);
    EXPECT_EQ(dialogs->dialogs[0].title, "Load Bank");
    EXPECT_EQ(dialogs->dialogs[0].owner, static_cast<NativeOwner>(&parent));
    EXPECT_EQ(plugin.getProgram(), 0);
    EXPECT_STREQ(plugin.programs()[9].name(), "Bank9");
    idle();
    // 0.1 is the first value on the line and 0.45 the thirteenth, so the two knobs check both ends
    // of it.
    EXPECT_EQ(knob(kHardness).getValue(), 0.1f);
    EXPECT_EQ(knob(kVolume).getValue(), 0.45f);
    std::filesystem::remove(bank);
}

TEST_F(Commands, APresetWithTheWrongHeaderShowsItsMessageAndChangesNothing) {
    const auto file = tempFile("bank-as-preset.vkp");
    { std::ofstream(file) << "Quillora Preset Bank\n"; }
    dispatch(vst::effSetProgram, 0, 5);
    // Drops what selecting program 5 recorded, so that a display update found below could only
    // come from the refused load.
    host.clear();
    dialogs->answer(file);
    e->setParameter(e, kPresetMenuTag, 1.0f);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "The selected file is not a Quillora preset.");
    EXPECT_EQ(dialogs->messages[0].owner, static_cast<NativeOwner>(&parent));
    EXPECT_EQ(plugin.getProgram(), 5);
    EXPECT_TRUE(calls(vst::audioMasterUpdateDisplay).empty()) << "no re-selection";
    std::filesystem::remove(file);
}

TEST_F(Commands, SaveThenLoadPresetCopiesAProgramIntoAnotherSlot) {
    const auto file = tempFile("copy.vkp");
    // 0.125 is exact in binary and has three digits, so it passes through the file's six-digit
    // text unchanged and can be compared with ==.
    e->setParameter(e, kDecay, 0.125f);
    dialogs->answer(file);
    e->setParameter(e, kPresetMenuTag, 0.0f);
    ASSERT_TRUE(std::filesystem::exists(file));
    // A preset is loaded into the current program, which makes 60 the slot that receives the copy.
    dispatch(vst::effSetProgram, 0, 60);
    dialogs->answer(file);
    e->setParameter(e, kPresetMenuTag, 1.0f);
    EXPECT_EQ(plugin.getParameter(kDecay), 0.125f);
    EXPECT_STREQ(plugin.programs()[60].name(), plugin.programs()[0].name());
    EXPECT_EQ(dialogs->dialogs.size(), 2u);
    EXPECT_TRUE(dialogs->messages.empty());
    std::filesystem::remove(file);
}

// A host that closes the editor while a file dialog is open (its window
// procedure runs during the dialog's modal loop).
class ClosingDialogs : public ScriptedDialogs {
public:
    explicit ClosingDialogs(vst::AEffect* effect) : effect(effect) {}
    std::optional<std::filesystem::path> chooseFile(NativeOwner owner,
                                                    const FileDialogRequest& request) override {
        // Closes the editor first and only then hands back the queued file, so the command resumes
        // with a path to load but no window.
        effect->dispatcher(effect, vst::effEditClose, 0, 0, nullptr, 0.0f);
        return ScriptedDialogs::chooseFile(owner, request);
    }
    vst::AEffect* effect;
};

TEST_F(Commands, TheHostClosingTheEditorDuringAFileDialogIsSurvived) {
    const auto bank = tempFile("closing.vkb");
    { std::ofstream(bank) << "Quillora Preset Bank\n0 0 0 0 0 0 0 0 0 0 0 0 0.3 Closed\n"; }
    auto closing = std::make_unique<ClosingDialogs>(e);
    // The answer is queued before the move: the editor owns the object afterwards and closing is
    // null.
    closing->answer(bank);
    editor().setFileDialogs(std::move(closing));
    dispatch(vst::effSetProgram, 0, 7);
    window().answerNextMenu(3);
    clickMenu(); // ASan shows any use of the closed window's views
    EXPECT_EQ(editor().getFrame(), nullptr);
    EXPECT_EQ(parent.window, nullptr);
    EXPECT_EQ(plugin.getProgram(), 0);
    EXPECT_STREQ(plugin.programs()[0].name(), "Closed");
    // Idle has to cope with a closed editor. Reopening then builds the knobs from the loaded
    // program, whose last value is 0.3.
    idle();
    ASSERT_TRUE(open());
    EXPECT_EQ(knob(kVolume).getValue(), 0.3f);
    std::filesystem::remove(bank);
}

TEST_F(Commands, FileCommandsWhileClosedHaveNoOwner) {
    close();
    // No answer is queued, which stands for a cancelled dialog; the request is still recorded with
    // its owner.
    e->setParameter(e, kPresetMenuTag, 2.0f); // cancelled
    ASSERT_EQ(dialogs->dialogs.size(), 1u);
    EXPECT_EQ(dialogs->dialogs[0].owner, nullptr);
}

// A host that answers the display update after a MIDI program change with a
// file command: the command arrives inside processEvents, where a modal
// dialog would stop the audio. It waits for the editor's next idle, where it
// runs as from the menu, with the window as the dialog's owner.
TEST_F(Commands, AFileCommandFromInsideAnEventListWaitsForTheEditorsIdle) {
    const auto bank = tempFile("deferred.vkb");
    { std::ofstream(bank) << "Quillora Preset Bank\n0 0 0 0 0 0 0 0 0 0 0 0 0.3 Deferred\n"; }
    dialogs->answer(bank);
    ASSERT_TRUE(commandFromInsideAnEventList(kPresetMenuTag, 3.0f));
    EXPECT_TRUE(dialogs->dialogs.empty()) << "a dialog inside the audio call";
    // The MIDI change itself has taken effect at once; only the load is still waiting.
    EXPECT_EQ(plugin.getProgram(), 7);

    idle();
    ASSERT_EQ(dialogs->dialogs.size(), 1u);
    EXPECT_EQ(dialogs->dialogs[0].title, "Load Bank");
    EXPECT_EQ(dialogs->dialogs[0].owner, static_cast<NativeOwner>(&parent));
    EXPECT_EQ(plugin.getProgram(), 0);
    EXPECT_STREQ(plugin.programs()[0].name(), "Deferred");
    EXPECT_EQ(knob(kVolume).getValue(), 0.3f) << "the knobs follow in the same idle";
    // A second idle shows that the waiting command was forgotten once it had run.
    idle();
    EXPECT_EQ(dialogs->dialogs.size(), 1u) << "once";
    std::filesystem::remove(bank);
}

// The same for a rename: the name field belongs to the UI thread, so a host
// that renames from inside processEvents has the field read at the next idle.
TEST_F(Commands, ARenameFromInsideAnEventListWaitsForTheEditorsIdle) {
    // Leaves "Typed" in the field as well as in program 0, so the later rename of program 7 has a
    // text that can be recognised.
    clickName();
    window().type("Typed");
    window().pressEnter();
    ASSERT_STREQ(plugin.programs()[0].name(), "Typed");
    host.clear();
    ASSERT_TRUE(commandFromInsideAnEventList(kProgramNameTag, 0.0f));
    EXPECT_STREQ(plugin.programs()[7].name(), "Empty") << "the field read inside the audio call";
    // This one update belongs to the MIDI change; the rename adds the second when it runs.
    EXPECT_EQ(calls(vst::audioMasterUpdateDisplay).size(), 1u);

    // Within this idle the rename must read the field before the field is refreshed from program
    // 7; in the other order it would read "Empty" and store that.
    idle();
    EXPECT_STREQ(plugin.programs()[7].name(), "Typed");
    EXPECT_EQ(calls(vst::audioMasterUpdateDisplay).size(), 2u);
    idle();
    EXPECT_EQ(calls(vst::audioMasterUpdateDisplay).size(), 2u) << "once";
}

TEST_F(Commands, StepButtonsStepOnceOnAClickAndNotWhenReleasedOutside) {
    // 98 is the last of the 99 programs, so the step forward wraps to 0 and the step back further
    // down wraps to 98 again.
    dispatch(vst::effSetProgram, 0, 98);
    host.clear();
    const gui::CPoint next = kNextButtonArea.centre(), prev = kPreviousButtonArea.centre();
    window().click(next.x, next.y);
    EXPECT_EQ(plugin.getProgram(), 0);
    // One click sends 1 on the way in and 0 on the way out, yet the program moves by a single
    // step.
    EXPECT_EQ(calls(vst::audioMasterAutomate),
              (std::vector<std::pair<vst::int32, float>>{{kNextProgramTag, 1.0f},
                                                         {kNextProgramTag, 0.0f}}));
    // Pressed on the button but released 40 pixels below it, which must leave the program alone.
    window().mouseDown(prev.x, prev.y, gui::kLButton);
    window().mouseMove(prev.x, prev.y + 40, gui::kLButton);
    window().mouseUp(prev.x, prev.y + 40, gui::kLButton);
    EXPECT_EQ(plugin.getProgram(), 0);
    window().click(prev.x, prev.y);
    EXPECT_EQ(plugin.getProgram(), 98);
    // One for each press: the next button, the press dragged away, and the previous button.
    EXPECT_EQ(calls(vst::audioMasterBeginEdit).size(), 3u);
}

TEST_F(Commands, TheAboutPictureSends101WithOneThenZero) {
    window().click(420, 68, gui::kRButton);
    EXPECT_EQ(frame().getModalView(), nullptr);
    window().click(420, 68);
    ASSERT_NE(frame().getModalView(), nullptr);
    window().click(700, 40, gui::kRButton); // right clicks on the picture do nothing
    // Had the right click closed the picture, this click would have reached the knob and shown up
    // below as a beginEdit.
    window().click(100, 100);               // the knob under it gets nothing
    EXPECT_EQ(frame().getModalView(), nullptr);
    EXPECT_EQ(calls(vst::audioMasterAutomate),
              (std::vector<std::pair<vst::int32, float>>{{kSplashTag, 1.0f}, {kSplashTag, 0.0f}}));
    EXPECT_TRUE(calls(vst::audioMasterBeginEdit).empty());
}

TEST_F(Commands, WithoutADialogProgramTheMessageAppearsInTheWindowUntilAClick) {
    // Replaces the scripted dialogs with the editor's real ones, which put the message into the
    // frame as its modal view.
    editor().setFileDialogs(std::make_unique<EditorDialogs>(editor()));
    e->setParameter(e, kPresetMenuTag, 3.0f);
    // The cast gives null both for no modal view and for a view of another kind, so one check
    // covers both.
    auto* message = dynamic_cast<MessageView*>(frame().getModalView());
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->getText().find("zenity or kdialog"), std::string::npos);
    const float tuning = plugin.getParameter(kTuning);
    window().wheel(knobCentre(kTuning).x, knobCentre(kTuning).y, 1.0f);
    EXPECT_EQ(plugin.getParameter(kTuning), tuning) << "the message takes the input";
    window().click(10, 10);
    EXPECT_EQ(frame().getModalView(), nullptr);

    // An error replaces the about picture.
    window().click(420, 68);
    editor().showMessage(kErrorCaption, "The file could not be saved.");
    message = dynamic_cast<MessageView*>(frame().getModalView());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getText(), "The file could not be saved.");
    // The replaced picture must still send its closing zero, or the host would be left with the
    // tag at 1.
    EXPECT_EQ(calls(vst::audioMasterAutomate).back(), std::make_pair(kSplashTag, 0.0f));
}

} // namespace
} // namespace quillora::test
