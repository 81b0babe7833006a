// Our UI's requests through the DSP as LV2 carries them: program choice on
// the audio thread, renames and file commands on the worker, their answers
// and the voice counter on the notify port.
#include "Lv2TestHost.h"

#include "core/CommandTags.h"
#include "core/ProgramBank.h"
#include "presets/ProgramFiles.h"
#include "presets/ProgramFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

// Drives the DSP without a window: a test writes a message, steps audio blocks and the worker by
// hand, and reads the notices from the notify port. Since the test steps audio and worker itself,
// it can look at the state between them.
class Lv2UiMessages : public ::testing::Test {
protected:
    // Sends the message, runs a block, the worker, the block after which
    // the worker's answer reaches the plug-in and the one that tells it;
    // answers what the notify port carried.
    std::vector<Notice> request(Lv2Instance& plugin, const lv2::MessageBuffer& m) {
        // Drops what was told before, so the answer holds nothing older than this message.
        plugin.notices();
        plugin.send(m);
        plugin.run(64);
        plugin.runWorker();
        plugin.run(64);
        plugin.run(64);
        return plugin.notices();
    }
    // Gives the first match as a pointer into the caller's vector, so it must not outlive that
    // vector; null means no such notice.
    static const Notice* find(const std::vector<Notice>& notices, lv2::MessageType type) {
        for (const Notice& n : notices)
            if (n.type == type)
                return &n;
        return nullptr;
    }
    static bool stateChanged(const std::vector<Notice>& notices) {
        for (const Notice& n : notices)
            if (n.stateChanged)
                return true;
        return false;
    }

    ScratchFolder dir;
};

TEST_F(Lv2UiMessages, HelloTellsTheProgramItsValuesAllNamesAndTheVoices) {
    Lv2Instance plugin;
    lv2::MessageBuffer m(plugin.map());
    m.hello(plugin.urids());
    const std::vector<Notice> told = request(plugin, m);
    std::vector<std::string> names;
    for (const Notice& n : told)
        if (n.type == lv2::MessageType::names) {
            // A batch's number is the index of its first name, so it must equal the count gathered
            // so far: after a first batch of 25 names the next would have to say 25.
            EXPECT_EQ(n.number, static_cast<int>(names.size()));
            names.insert(names.end(), n.names.begin(), n.names.end());
        }
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kNumPrograms));
    EXPECT_EQ(names[4], "Tremolo");
    ASSERT_NE(find(told, lv2::MessageType::programShown), nullptr);
    ASSERT_NE(find(told, lv2::MessageType::voices), nullptr);
    // A hello gets the count even at 0, though otherwise it is sent on change.
    EXPECT_EQ(find(told, lv2::MessageType::voices)->count, 0);
}

TEST_F(Lv2UiMessages, SelectingAProgramShowsItAndTellsTheHostItsStateChanged) {
    Lv2Instance plugin;
    lv2::MessageBuffer m(plugin.map());
    m.selectProgram(plugin.urids(), 42);
    const std::vector<Notice> told = request(plugin, m);
    ASSERT_NE(find(told, lv2::MessageType::programShown), nullptr);
    EXPECT_EQ(find(told, lv2::MessageType::programShown)->number, 42);
    EXPECT_TRUE(stateChanged(told));
}

TEST_F(Lv2UiMessages, StartingAndRestoringLeaveTheHostsSessionUnchanged) {
    Lv2Instance plugin;
    plugin.run(64);
    // Reading the notices also empties them, so the check at the end covers the restore alone.
    EXPECT_FALSE(stateChanged(plugin.notices())) << "after activation";
    LilvState* state = plugin.saveState();
    plugin.restoreState(state);
    lilv_state_free(state);
    plugin.run(64);
    EXPECT_FALSE(stateChanged(plugin.notices())) << "after a restore";
}

TEST_F(Lv2UiMessages, ARenameRunsOnTheWorkerAndComesBackInTheNames) {
    Lv2Instance plugin;
    lv2::MessageBuffer m(plugin.map());
    m.rename(plugin.urids(), 2, "A name longer than twenty-four bytes");
    // The steps of request are written out here, because the pending work has to be counted before
    // the worker runs.
    plugin.send(m);
    plugin.run(64);
    EXPECT_EQ(plugin.pendingWork(), 1u) << "not on the audio thread";
    plugin.notices();
    plugin.runWorker();
    plugin.run(64);
    plugin.run(64);
    const std::vector<Notice> told = plugin.notices();
    ASSERT_NE(find(told, lv2::MessageType::names), nullptr);
    // The 36 bytes sent are cut to 24. Index 2 fits program 2 as long as the first names notice
    // starts at program 0.
    EXPECT_EQ(find(told, lv2::MessageType::names)->names[2], "A name longer than twent");
    EXPECT_TRUE(stateChanged(told));
}

TEST_F(Lv2UiMessages, FileCommandsReadAndWriteOnTheWorkerAndAnswerHowTheyEnded) {
    Lv2Instance plugin;
    const lv2::Urids& u = plugin.urids();
    lv2::MessageBuffer m(plugin.map());
    const fs::path bank = dir / "all.vkb", preset = dir / "one.vkp", junk = dir / "junk.vkb";

    m.fileCommand(u, kSaveBankEntry, 0, bank.string());
    std::vector<Notice> told = request(plugin, m);
    ASSERT_NE(find(told, lv2::MessageType::fileResult), nullptr);
    EXPECT_EQ(find(told, lv2::MessageType::fileResult)->outcome, lv2::FileOutcome::done);
    ProgramBank read;
    // The factory bank already has Bright at 1, so the names are overwritten first; then it can
    // come from nowhere but the file.
    for (Program& p : read.all())
        p.setName("unread");
    ASSERT_EQ(readBankFile(bank, read.all()), FileReadResult::ok);
    EXPECT_STREQ(read[1].name(), "Bright");

    // A preset file into program 7, the one shown: it takes the file and is
    // selected afresh.
    Program mine = ProgramBank{}[2];
    mine.setName("From a file");
    // Written without the plug-in, so the load is tested apart from its own saving.
    ASSERT_TRUE(writePresetFile(preset, mine));
    m.selectProgram(u, 7);
    request(plugin, m);
    m.fileCommand(u, kLoadPresetEntry, 7, preset.string());
    told = request(plugin, m);
    EXPECT_EQ(find(told, lv2::MessageType::fileResult)->outcome, lv2::FileOutcome::done);
    ASSERT_NE(find(told, lv2::MessageType::programShown), nullptr);
    EXPECT_EQ(find(told, lv2::MessageType::programShown)->number, 7);
    EXPECT_EQ(find(told, lv2::MessageType::programShown)->values[0], mine.value(0));
    ASSERT_NE(find(told, lv2::MessageType::names), nullptr);
    EXPECT_TRUE(stateChanged(told));

    // A bank load selects program 0; what is not a bank is said so.
    m.fileCommand(u, kLoadBankEntry, 7, bank.string());
    told = request(plugin, m);
    EXPECT_EQ(find(told, lv2::MessageType::programShown)->number, 0);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // plug-in opens it.
    std::ofstream(junk) << "not a bank\r\n";
    m.fileCommand(u, kLoadBankEntry, 0, junk.string());
    told = request(plugin, m);
    EXPECT_EQ(find(told, lv2::MessageType::fileResult)->outcome, lv2::FileOutcome::wrongHeader);
    m.fileCommand(u, kLoadPresetEntry, 0, (dir / "absent.vkp").string());
    told = request(plugin, m);
    EXPECT_EQ(find(told, lv2::MessageType::fileResult)->outcome, lv2::FileOutcome::unreadable);
    m.fileCommand(u, kSavePresetEntry, 0, (dir / "no-such-folder" / "x.vkp").string());
    told = request(plugin, m);
    EXPECT_EQ(find(told, lv2::MessageType::fileResult)->outcome, lv2::FileOutcome::saveFailed);
}

TEST_F(Lv2UiMessages, WithoutAWorkerFileCommandsFailAndTheOldNamesComeBack) {
    Lv2Instance plugin(48000.0, false);
    lv2::MessageBuffer m(plugin.map());
    m.fileCommand(plugin.urids(), kSaveBankEntry, 0, (dir / "x.vkb").string());
    std::vector<Notice> told = request(plugin, m);
    ASSERT_NE(find(told, lv2::MessageType::fileResult), nullptr);
    EXPECT_EQ(find(told, lv2::MessageType::fileResult)->outcome, lv2::FileOutcome::saveFailed);
    // The save is refused, not done on the audio thread instead.
    EXPECT_FALSE(fs::exists(dir / "x.vkb"));
    m.rename(plugin.urids(), 0, "Lost");
    told = request(plugin, m);
    // The old names are sent again, so that a UI already showing Lost can go back to Orvella.
    ASSERT_NE(find(told, lv2::MessageType::names), nullptr);
    EXPECT_EQ(find(told, lv2::MessageType::names)->names[0], "Orvella");
}

TEST_F(Lv2UiMessages, TheVoiceCounterFollowsTheNotesSounding) {
    Lv2Instance plugin;
    plugin.notices();
    plugin.midi(0, 0x90, 60, 100);
    plugin.midi(0, 0x90, 64, 100);
    plugin.midi(0, 0x90, 67, 100);
    // Three notes start at one frame, and the first voices notice must already say 3.
    plugin.run(256);
    const std::vector<Notice> told = plugin.notices();
    ASSERT_NE(find(told, lv2::MessageType::voices), nullptr);
    EXPECT_EQ(find(told, lv2::MessageType::voices)->count, 3);
    plugin.run(256);
    // The pointer is compared with null and not read, as the list it points into is a temporary.
    EXPECT_EQ(find(plugin.notices(), lv2::MessageType::voices), nullptr) << "sent only on change";
}

TEST_F(Lv2UiMessages, MalformedMessagesAreIgnored) {
    Lv2Instance plugin;
    const lv2::Urids& u = plugin.urids();
    // A rename without its name, a selection beyond 99, a path that is empty.
    struct {
        // An object atom with one integer property, laid out by hand. The pad fills the 4-byte
        // value up to the 8 bytes that properties are aligned to.
        LV2_Atom_Object object;
        LV2_Atom_Property_Body number;
        std::int32_t value;
        std::int32_t pad;
    } rename{
        {{0, u.atomObject}, {0, u.rename}}, {u.number, 0, {sizeof(std::int32_t), u.atomInt}}, 5, 0};
    // An atom's size leaves out its own 8-byte header: 40 - 8 = 32.
    rename.object.atom.size = sizeof rename - sizeof(LV2_Atom);
    plugin.sendRaw(&rename.object.atom);
    auto select = rename;
    select.object.body.otype = u.selectProgram;
    // Programs run from 0 to 98, so 99 is the first number out of range.
    select.value = 99;
    plugin.sendRaw(&select.object.atom);
    lv2::MessageBuffer m(plugin.map());
    m.fileCommand(u, kLoadBankEntry, 0, "");
    plugin.send(m);
    plugin.notices();
    plugin.run(64);
    // Covers the rename and the empty path, which must be turned away before they reach the
    // worker; the loop below covers the selection.
    EXPECT_EQ(plugin.pendingWork(), 0u);
    for (const Notice& n : plugin.notices())
        EXPECT_NE(n.type, lv2::MessageType::programShown);
}

} // namespace
} // namespace quillora::test
