// The player's parts that need no server: the computer keyboard, the cutting
// of a period at events, the options, when clipping is told, and where and
// how the state is kept, and how a message is wrapped for its window.
#include "tools/host/BlockStretches.h"
#include "tools/quillora-player/ClipNotice.h"
#include "tools/quillora-player/ComputerKeyboard.h"
#include "tools/quillora-player/MessageWindow.h"
#include "tools/quillora-player/PlayerOptions.h"
#include "tools/quillora-player/SavedState.h"
#include "tools/quillora-player/StateLock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillora::player;
using quillora::host::nextStretch;
using quillora::host::TimedEvent;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The casts narrow plain ints to MIDI bytes without a check, so callers must stay within 0 to 127.
// The default velocity of 100 is what a fresh ComputerKeyboard is expected to play at, so tests
// that never touch the velocity keys can leave it out.
MidiMessage on(int note, int velocity = 100) {
    return {0x90, static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(velocity)};
}
// The release velocity of 64 is part of what is expected: the matchers compare whole messages, so
// a note-off with another third byte would fail.
MidiMessage off(int note) {
    return {0x80, static_cast<std::uint8_t>(note), 64};
}

} // namespace

TEST(ComputerKeyboard, TwoRowsOfLettersPlayTwoOctavesFromTheLowestC) {
    ComputerKeyboard k;
    struct Case {
        char key;
        int note;
    };
    // The rows overlap: the lower one runs on past its octave, so ',' and 'q' both play 60 and '/'
    // reaches 64, while the upper row goes from 60 to 76.
    for (Case c : {Case{'z', 48},
                   {'s', 49},
                   {'m', 59},
                   {',', 60},
                   {'/', 64},
                   {'q', 60},
                   {'2', 61},
                   {'i', 72},
                   {'p', 76}}) {
        // Each key is released before the next is pressed. If ',' were still held, the release of
        // 'q' would send nothing, as both keys share note 60.
        EXPECT_THAT(k.press(c.key), ElementsAre(on(c.note))) << c.key;
        EXPECT_THAT(k.release(c.key), ElementsAre(off(c.note))) << c.key;
    }
    EXPECT_THAT(k.press('a'), IsEmpty()); // no key of the piano
}

TEST(ComputerKeyboard, AHeldKeyRepeatsNothingAndEndsTheNoteItStartedAfterAnOctaveChange) {
    ComputerKeyboard k;
    EXPECT_THAT(k.press('z'), ElementsAre(on(48)));
    EXPECT_THAT(k.press('z'), IsEmpty());
    k.press(ControlKey::octaveUp);
    // 'x' lies two semitones above the lowest note: 48 + 12 + 2 = 62. The held 'z' is not moved by
    // the octave change and still ends 48 below.
    EXPECT_THAT(k.press('x'), ElementsAre(on(62)));
    EXPECT_THAT(k.release('z'), ElementsAre(off(48)));
    // The same note from two keys ends with the last of them.
    k.press(ControlKey::octaveDown);
    k.press(ControlKey::octaveDown);
    // The lowest note has gone from 48 to 60, back to 48 and down to 36. Both ',' and 'q' lie
    // twelve above it, so each gives 48.
    EXPECT_THAT(k.press(','), ElementsAre(on(48)));
    EXPECT_THAT(k.press('q'), ElementsAre(on(48))); // struck again
    EXPECT_THAT(k.release(','), IsEmpty());
    EXPECT_THAT(k.release('q'), ElementsAre(off(48)));
}

TEST(ComputerKeyboard, OctaveAndVelocityStayInRangeAndThePedalIsAController) {
    ComputerKeyboard k;
    for (int i = 0; i < 10; ++i)
        k.press(ControlKey::octaveDown);
    // From 48 the floor of 12 is three octaves down, so the remaining presses must change nothing.
    EXPECT_EQ(k.lowestNote(), 12);
    for (int i = 0; i < 10; ++i)
        k.press(ControlKey::octaveUp);
    // Seven octaves up from 12 is 96. One more would put 'p', 28 semitones above the lowest note,
    // at 108 + 28 = 136, which no MIDI data byte can hold.
    EXPECT_EQ(k.lowestNote(), 96);
    EXPECT_THAT(k.press('p'), ElementsAre(on(124))); // the highest key stays below 128
    for (int i = 0; i < 10; ++i)
        k.press(ControlKey::velocityUp);
    EXPECT_EQ(k.velocity(), 127);
    for (int i = 0; i < 10; ++i)
        k.press(ControlKey::velocityDown);
    // The floor is 1 and not 0, because in MIDI a note-on with velocity 0 means note-off.
    EXPECT_EQ(k.velocity(), 1);
    EXPECT_THAT(k.press(ControlKey::pedal), ElementsAre(MidiMessage{0xB0, 64, 127}));
    // A second press without a release is the auto-repeat of a held key; the pedal ignores it just
    // as the notes do.
    EXPECT_THAT(k.press(ControlKey::pedal), IsEmpty());
    EXPECT_THAT(k.release(ControlKey::pedal), ElementsAre(MidiMessage{0xB0, 64, 0}));
}

TEST(ComputerKeyboard, LosingTheFocusEndsEveryHeldNoteAndThePedal) {
    ComputerKeyboard k;
    k.press('z');
    k.press('c');
    k.press(ControlKey::pedal);
    // ElementsAre checks the order too: the 52 of 'c' ends before the 48 of 'z', which was pressed
    // first, and the pedal comes last.
    EXPECT_THAT(k.releaseAll(), ElementsAre(off(52), off(48), MidiMessage{0xB0, 64, 0}));
    // The first call must also forget what was held, or losing the focus twice would send the
    // endings again.
    EXPECT_THAT(k.releaseAll(), IsEmpty());
}

TEST(BlockStretches, APeriodEndsBeforeControllersAndNoteListsOverflowOneFrameLater) {
    std::vector<TimedEvent> events{{10, 0x90, 60, 100}, {20, 0xB0, 64, 127}, {20, 0x80, 60, 0}};
    auto s = nextStretch(events, 0, 256);
    // The note at frame 10 falls inside the stretch and does not cut it. The controller at 20
    // does, so the stretch covers frames 0 to 19 and both events at 20 are left for the next call.
    EXPECT_EQ(s.frames, 20);
    EXPECT_EQ(s.taken, 1u);
    // The caller drops the events taken and moves on by the frames given: position 20, with 256 -
    // 20 = 236 left. A controller at the very start of a stretch no longer cuts it, otherwise the
    // loop would never advance.
    s = nextStretch(std::span(events).subspan(1), 20, 236);
    EXPECT_EQ(s.frames, 236);
    EXPECT_EQ(s.taken, 2u);

    // Forty-five notes on one frame are more than the 40 a stretch takes. The first call therefore
    // stops at frame 5 with none taken, so that the chord opens a stretch of its own.
    std::vector<TimedEvent> chord(45, TimedEvent{5, 0x90, 60, 100});
    s = nextStretch(chord, 0, 256);
    EXPECT_EQ(s.frames, 5);
    EXPECT_EQ(s.taken, 0u);
    s = nextStretch(chord, 5, 251);
    // One frame carries the first 40 notes and the other five start at frame 6. The three
    // stretches add up to the period: 5 + 1 + 250 = 256.
    EXPECT_EQ(s.frames, 1);
    EXPECT_EQ(s.taken, 40u);
    s = nextStretch(std::span(chord).subspan(40), 6, 250);
    EXPECT_EQ(s.frames, 250);
    EXPECT_EQ(s.taken, 5u);
}

TEST(PlayerOptions, OptionsAreReadAndMistakesNamed) {
    const char* args[] = {"quillora",  "--no-gui", "--program",   "7",
                          "--midi-in", "a:b",      "--audio-out", "c:d"};
    PlayerOptions o = parsePlayerOptions(8, args);
    EXPECT_EQ(o.clientName, "Quillora");
    EXPECT_FALSE(o.gui);
    EXPECT_EQ(o.program, 7);
    EXPECT_THAT(o.midiInputs, ElementsAre("a:b"));
    EXPECT_THAT(o.audioOutputs, ElementsAre("c:d"));
    const char* named[] = {"quillora", "--name", "Keys"};
    EXPECT_EQ(parsePlayerOptions(3, named).clientName, "Keys");

    struct Bad {
        std::vector<const char*> args;
        const char* message;
    };
    // Each message is matched as a part of the error text, so the wording around it may change.
    // The number 99 is the first one above the allowed range.
    for (const Bad& b :
         {Bad{{"quillora", "--program", "99"}, "--program wants a number from 0 to 98"},
          {{"quillora", "--bank"}, "--bank needs a value"},
          {{"quillora", "--no-connect", "--midi-in", "x:y"}, "contradict"},
          {{"quillora", "--audio-out", "a", "--audio-out", "b", "--audio-out", "c"}, "at most two"},
          {{"quillora", "--fast"}, "unknown option '--fast'"}}) {
        try {
            parsePlayerOptions(static_cast<int>(b.args.size()), b.args.data());
            // Reached only when the parser returned instead of throwing. An exception of another
            // type is not caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << b.message;
        } catch (const UsageError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(b.message));
        }
    }
}

// Measured as ten pixels a character: lines break at spaces, never past the
// width unless one word is wider, and every word stays in its place.
TEST(MessageWindow, TextIsWrappedAtSpacesToTheWidth) {
    const auto measure = [](std::string_view s) { return 10.0f * static_cast<float>(s.size()); };
    // Ten characters fit in 100 pixels: "no JACK" is 7 and would be 14 with "server", so the line
    // breaks there.
    EXPECT_THAT(wrapText("no JACK server is running: start one", 100, measure),
                ElementsAre("no JACK", "server is", "running:", "start one"));
    // The path is 24 characters, 240 pixels, and is kept whole on a line of its own. The double
    // space after it must not produce an empty line.
    EXPECT_THAT(wrapText("see /a/very/long/folder/name  here", 100, measure),
                ElementsAre("see", "/a/very/long/folder/name", "here"));
    EXPECT_THAT(wrapText("", 100, measure), IsEmpty());
}

TEST(SavedState, TheFolderFollowsXdgConfigHomeWhenItIsAbsolute) {
    EXPECT_EQ(stateFolder("/x/conf", "/home/u"), "/x/conf/quillora");
    EXPECT_EQ(stateFolder(nullptr, "/home/u"), "/home/u/.config/quillora");
    // An empty or relative value counts as unset, so the folder never depends on the directory the
    // player was started in.
    EXPECT_EQ(stateFolder("", "/home/u"), "/home/u/.config/quillora");
    EXPECT_EQ(stateFolder("relative/conf", "/home/u"), "/home/u/.config/quillora");
    // Without a usable HOME the password database names the home folder.
    EXPECT_TRUE(stateFolder(nullptr, "relative").is_absolute() ||
                stateFolder(nullptr, "relative").empty());
}

TEST(ClipNotice, APassageIsToldWithItsLoudestPeakThenAtMostOncePerInterval) {
    using namespace std::chrono_literals;
    // The first time is how long a passage is gathered before it is told, the second the least
    // time between two notices. An empty answer means there is nothing to say yet.
    ClipNotice notice(500ms, 5s);
    const ClipNotice::Clock::time_point t0{};
    EXPECT_EQ(notice.heard(0.9f, t0), std::nullopt); // below full scale
    EXPECT_EQ(notice.heard(2.0f, t0 + 1s), std::nullopt);
    EXPECT_EQ(notice.heard(4.0f, t0 + 1100ms), std::nullopt); // the same passage, louder
    // The half second runs from the first clip at 1 s, not from the last one: the clip at 1.1 s is
    // only 400 ms old here, and the notice still comes.
    const std::optional<double> first = notice.heard(0.5f, t0 + 1500ms);
    ASSERT_TRUE(first.has_value());
    // In decibels over full scale: 20 log10(4.0) = 12.04. The 2.0 that opened the passage would
    // give 6.02.
    EXPECT_NEAR(*first, 12.04, 0.01);
    EXPECT_EQ(notice.heard(3.0f, t0 + 2s), std::nullopt);
    EXPECT_EQ(notice.heard(1.5f, t0 + 6s), std::nullopt);
    // Exactly five seconds after the notice at 1.5 s. The call at 6 s came after 4.5 s and stayed
    // silent. The 3.0 must outlast the quieter 1.5 heard after it: 20 log10(3.0) = 9.54.
    const std::optional<double> later = notice.heard(0.5f, t0 + 6500ms); // the loudest since
    ASSERT_TRUE(later.has_value());
    EXPECT_NEAR(*later, 9.54, 0.01);
    EXPECT_EQ(notice.heard(0.5f, t0 + 20s), std::nullopt); // nothing clipped since
}

namespace {

// A scratch folder of the test's own, removed afterwards.
class StateFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders. Removing the folder first clears what a run that died early may have
        // left under the same name.
        dir_ = std::filesystem::temp_directory_path() /
               ("quillora-state-test-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

} // namespace

TEST_F(StateFolderTest, ASecondLockOnTheFolderIsRefusedAndNamesItsHolderUntilTheFirstGoes) {
    // SetUp makes only the scratch folder, so the lock has to cope with a state folder that does
    // not exist yet. The pointer lets the test end this lock while the second still lives.
    auto first = std::make_unique<StateLock>(dir_ / "quillora");
    ASSERT_EQ(first->take(), StateLock::Outcome::held);
    StateLock second(dir_ / "quillora");
    // Both locks live in one process, so the refusal must go by lock object. A lock owned by the
    // process, such as a POSIX record lock, would let the second one through.
    EXPECT_EQ(second.take(), StateLock::Outcome::heldByAnother);
    EXPECT_EQ(second.holder(), getpid());
    first.reset();
    // A refused lock can be tried again on the same object.
    EXPECT_EQ(second.take(), StateLock::Outcome::held);

    std::ofstream(dir_ / "file") << "in the folder's place";
    StateLock blocked(dir_ / "file");
    EXPECT_EQ(blocked.take(), StateLock::Outcome::unavailable);
}

TEST_F(StateFolderTest, AProgramFileThatIsNoSmallRegularFileIsSetAsideWithoutWaiting) {
    const SavedState saved(dir_);
    const auto program = saved.programPath();
    // The argument tells whether the caller may change the folder: with true a bad file is moved
    // aside, with false it is only reported.
    EXPECT_EQ(saved.loadProgram(true).number, std::nullopt); // none saved: no problem either
    EXPECT_EQ(saved.loadProgram(true).problem, std::nullopt);
    std::ofstream(program) << "42\r\n";
    EXPECT_EQ(saved.loadProgram(true).number, 42);

    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // Opening a FIFO to read can block until a writer comes, and /dev/zero has no end, so reading
    // either the plain way would hang the test. The large file is 1 MiB of sevens.
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(program.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", program); }},
        {"a folder", [&] { std::filesystem::create_directory(program); }},
        {"a number out of range", [&] { std::ofstream(program) << "99\n"; }},
        {"a large file", [&] { std::ofstream(program) << std::string(1 << 20, '7'); }},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(program);
        std::filesystem::remove_all(dir_ / "program.damaged");
        c.make();
        // symlink_status looks at the link itself. Following it would report the type of /dev/zero
        // and not show whether the link was the thing moved.
        const auto type = std::filesystem::symlink_status(program).type();
        // The call with false must come first, since the one with true takes the file away.
        const SavedState::SavedProgram kept = saved.loadProgram(false); // another's folder
        EXPECT_THAT(kept.problem.value_or(""), ::testing::HasSubstr("cannot be read")) << c.what;
        EXPECT_EQ(std::filesystem::symlink_status(program).type(), type) << c.what;

        const SavedState::SavedProgram read = saved.loadProgram(true);
        EXPECT_EQ(read.number, std::nullopt) << c.what;
        EXPECT_THAT(read.problem.value_or(""),
                    ::testing::HasSubstr("set aside as " + (dir_ / "program.damaged").string()))
            << c.what;
        // The same type under the new name shows that the entry itself was moved, not its contents
        // copied.
        EXPECT_EQ(std::filesystem::symlink_status(dir_ / "program.damaged").type(), type) << c.what;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(program))) << c.what;
    }
}
