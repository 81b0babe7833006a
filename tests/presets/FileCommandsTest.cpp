// The four file commands end to end, with scripted dialogs and real files.
#include "presets/FileCommands.h"
#include "presets/ProgramFiles.h"

#include "ProgramFixtures.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

// Runs the save and load commands for presets and banks against real files in a scratch folder,
// with the user's choices scripted beforehand. A test queues one answer or cancel for each command
// it will call, runs the commands in that order, then checks the recorded messages, the bank in
// memory and what the folder holds. The fixture starts from an untouched bank, so a slot changed
// by mistake shows up in bankUntouched(). kOwner is a made-up handle that the tests only pass on
// and compare by value.
NativeOwner const kOwner = reinterpret_cast<NativeOwner>(0x1234);

class FileCommands : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    ScratchFolder folder;
    Bank bank = untouchedBank();

    // Collects the texts in the order they were shown and also checks that each message got
    // kOwner, so a test that calls this covers the owner argument as well.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& m : dialogs.messages) {
            EXPECT_EQ(m.owner, kOwner);
            texts.push_back(m.text);
        }
        return texts;
    }
    // Compares with a freshly built bank, so it holds only while no test has deliberately loaded
    // or assigned a slot.
    bool bankUntouched() const {
        const Bank fresh = untouchedBank();
        for (int slot = 0; slot < kNumPrograms; ++slot)
            if (!sameProgram(bank[slot], fresh[slot]))
                return false;
        return true;
    }
    // Writes a bank file of `lines` numbered program lines.
    fs::path numberedBankFile(int lines) {
        std::string text = std::string(kBankHeader) + "\r\n";
        for (int slot = 0; slot < lines; ++slot)
            text += lineOf(numberedProgram(slot));
        // The line count is part of the name, so banks of different lengths can stand side by
        // side: 40 lines give numbered40.vkb. It may exceed the slots of a bank, as 150 does.
        const fs::path path = folder / ("numbered" + std::to_string(lines) + ".vkb");
        writeBytes(path, text);
        return path;
    }
    // Directory iteration has no fixed order, which does not matter here because the callers
    // expect at most one name.
    std::vector<fs::path> folderEntries() const {
        std::vector<fs::path> entries;
        for (const auto& e : fs::directory_iterator(folder.path()))
            entries.push_back(e.path().filename());
        return entries;
    }
};

// One command together with the dialog it must ask for.
struct DialogCase {
    const char* title;
    FileDialogKind kind;
    std::string filterLabel;
    std::string filterPattern;
    std::string extension;
    unsigned flags;
    std::function<bool(FileDialogs&, Bank&)> run; // the load result; saves answer false
};

TEST_F(FileCommands, ShowTheirDialogsAndDoNothingWhenCancelled) {
    // In the save cases the comma operator drops the command's own result and yields false, so one
    // loop can treat all the commands alike. That a cancelled save wrote nothing is shown by the
    // empty folder at the end.
    const DialogCase cases[] = {
        {"Save Preset", FileDialogKind::save, "Preset Files (*.vkp)", "*.vkp", "vkp", 0x802,
         [](FileDialogs& d, Bank& b) { return savePreset(d, kOwner, b[3]), false; }},
        {"Load Preset", FileDialogKind::open, "Preset Files (*.vkp)", "*.vkp", "vkp", 0x1004,
         [](FileDialogs& d, Bank& b) { return loadPreset(d, kOwner, b[3]); }},
        {"Save Bank", FileDialogKind::save, "Preset Banks (*.vkb)", "*.vkb", "vkb", 0x802,
         [](FileDialogs& d, Bank& b) { return saveBank(d, kOwner, b), false; }},
        {"Load Bank", FileDialogKind::open, "Preset Banks (*.vkb)", "*.vkb", "vkb", 0x1004,
         [](FileDialogs& d, Bank& b) { return loadBank(d, kOwner, b); }},
    };
    for (const auto& c : cases) {
        // Forgets the previous command's dialog, so each pass records exactly one and index 0 is
        // the current one.
        dialogs.dialogs.clear();
        dialogs.cancel();
        EXPECT_FALSE(c.run(dialogs, bank)) << c.title;
        // Must stop the test on failure, because the next line indexes the list.
        ASSERT_EQ(dialogs.dialogs.size(), 1u) << c.title;
        const auto& shown = dialogs.dialogs[0];
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.kind, c.kind) << c.title;
        EXPECT_EQ(shown.owner, kOwner) << c.title;
        EXPECT_EQ(shown.defaultExtension, c.extension) << c.title;
        EXPECT_EQ(shown.flags, c.flags) << c.title;
        // The order counts too: the command's own file type comes first, the catch-all second.
        const std::vector<std::pair<std::string, std::string>> filters{
            {c.filterLabel, c.filterPattern}, {"All Files (*.*)", "*.*"}};
        EXPECT_EQ(shown.filters, filters) << c.title;
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(bankUntouched());
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(FileCommands, APresetSavedFromOneSlotLoadsIntoAnother) {
    const Values values{0.1f,  0.123456789f, 0.00001f, 1,    0,    0.25f, 0.5f,
                        0.75f, 0.3f,         0.6f,     0.9f, 0.2f, 7};
    // The leading spaces must survive the trip through the file, while the trailing one is gone
    // after loading.
    bank[2] = makeProgram(values, "  Warm Keys ");
    dialogs.answer(folder / "warm.vkp").answer(folder / "warm.vkp");
    savePreset(dialogs, kOwner, bank[2]);
    EXPECT_TRUE(loadPreset(dialogs, kOwner, bank[40]));

    EXPECT_TRUE(messages().empty());
    // Values are stored with six significant digits, so 0.123456789 comes back as 0.123457; the
    // others are short enough to return unchanged.
    const Values sixDigits{0.1f,  0.123457f, 0.00001f, 1,    0,    0.25f, 0.5f,
                           0.75f, 0.3f,      0.6f,     0.9f, 0.2f, 7};
    EXPECT_EQ(valuesOf(bank[40]), sixDigits);
    EXPECT_STREQ(bank[40].name(), "  Warm Keys");
    EXPECT_EQ(readBytes(folder / "warm.vkp"), "Quillora Preset\r\n" + lineOf(bank[2]));
}

TEST_F(FileCommands, ABankSavedAndLoadedBackIsUnchanged) {
    Bank saved;
    for (int slot = 0; slot < kNumPrograms; ++slot)
        saved[slot] = numberedProgram(slot);
    dialogs.answer(folder / "all.vkb").answer(folder / "all.vkb");
    saveBank(dialogs, kOwner, saved);
    EXPECT_TRUE(loadBank(dialogs, kOwner, bank));
    EXPECT_TRUE(messages().empty());
    for (int slot = 0; slot < kNumPrograms; ++slot)
        EXPECT_TRUE(sameProgram(bank[slot], saved[slot])) << slot;
    const std::string bytes = readBytes(folder / "all.vkb");
    // One header line and 99 program lines make 100 line ends. Equal counts of both characters fit
    // a file that uses CR LF throughout.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 100);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 100);
}

TEST_F(FileCommands, LoadsReportUnreadableFilesAndChangeNothing) {
    // The answers are used up in order: a missing preset, a missing bank, then the scratch folder
    // itself.
    dialogs.answer(folder / "missing.vkp").answer(folder / "missing.vkb").answer(folder.path());
    EXPECT_FALSE(loadPreset(dialogs, kOwner, bank[0]));
    EXPECT_FALSE(loadBank(dialogs, kOwner, bank));
    EXPECT_FALSE(loadBank(dialogs, kOwner, bank)); // a folder is no file
    EXPECT_EQ(messages(), std::vector<std::string>(3, "The selected file could not be opened."));
    EXPECT_TRUE(bankUntouched());
}

// Both files are well formed for their own kind, so only the header can give them away. Each
// command names the kind it wanted, not the kind it found.
TEST_F(FileCommands, ABankChosenAsPresetAndAPresetChosenAsBankAreRefused) {
    const fs::path bankFile = numberedBankFile(99);
    const fs::path presetFile = folder / "one.vkp";
    writeBytes(presetFile, "Quillora Preset\r\n" + lineOf(numberedProgram(1)));
    dialogs.answer(bankFile).answer(presetFile);
    EXPECT_FALSE(loadPreset(dialogs, kOwner, bank[5]));
    EXPECT_FALSE(loadBank(dialogs, kOwner, bank));
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"The selected file is not a Quillora preset.",
                                        "The selected file is not a Quillora preset bank."}));
    EXPECT_TRUE(bankUntouched());
}

TEST_F(FileCommands, ShortAndLongBanksFillTheSlotsTheyHaveLinesFor) {
    for (const int lines : {10, 40, 150}) {
        // Starts each length afresh; otherwise slots 0 to 9, filled by the 10-line bank, would
        // already look right when the 40-line bank is checked.
        bank = untouchedBank();
        dialogs.answer(numberedBankFile(lines));
        EXPECT_TRUE(loadBank(dialogs, kOwner, bank)) << lines;
        // With 40 lines, slots 0 to 39 come from the file and 40 to 98 stay untouched; with 150,
        // all 99 slots are filled and the last 51 lines are ignored.
        for (int slot = 0; slot < kNumPrograms; ++slot)
            ASSERT_TRUE(sameProgram(bank[slot],
                                    slot < lines ? numberedProgram(slot) : untouchedProgram(slot)))
                << lines << " lines, slot " << slot;
    }
    EXPECT_TRUE(messages().empty());
}

// A correct header is enough for success; with no line to read, the program keeps its old
// contents.
TEST_F(FileCommands, APresetWithoutProgramLineStillLoads) {
    writeBytes(folder / "bare.vkp", "Quillora Preset\r\n");
    dialogs.answer(folder / "bare.vkp");
    EXPECT_TRUE(loadPreset(dialogs, kOwner, bank[0]));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(bankUntouched());
}

TEST_F(FileCommands, SavingOverAFileReplacesItAndLeavesNothingBeside) {
    const fs::path target = folder / "keys.vkp";
    // Far longer than a preset, so a save that overwrote the start without dropping the rest would
    // leave a tail of x behind.
    writeBytes(target, std::string(5000, 'x'));
    dialogs.answer(target);
    savePreset(dialogs, kOwner, bank[0]);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(readBytes(target), "Quillora Preset\r\n" + lineOf(bank[0]));
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{"keys.vkp"});
}

TEST_F(FileCommands, SavesThatCannotCreateTheFileSayTheFileCouldNotBeSaved) {
    fs::create_directories(folder / "sub");
    // Two targets lie in a folder that does not exist and one is itself a folder. The checks below
    // also show that the missing folder was not created and nothing was put into sub.
    dialogs.answer(folder / "no-such-folder" / "x.vkp")
        .answer(folder / "sub")
        .answer(folder / "no-such-folder" / "x.vkb");
    savePreset(dialogs, kOwner, bank[0]);
    savePreset(dialogs, kOwner, bank[0]);
    saveBank(dialogs, kOwner, bank);
    EXPECT_EQ(messages(), std::vector<std::string>(3, "The file could not be saved."));
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{"sub"});
    EXPECT_TRUE(fs::is_empty(folder / "sub"));
}

TEST_F(FileCommands, AReadOnlyTargetIsReportedAndKept) {
    const fs::path target = folder / "locked.vkb";
    writeBytes(target, "old contents");
    fs::permissions(target,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    dialogs.answer(target);
    saveBank(dialogs, kOwner, bank);
    EXPECT_EQ(messages(), std::vector<std::string>{"The file could not be saved."});
    // The old text must still be there, so a refused save may not empty the file first.
    EXPECT_EQ(readBytes(target), "old contents");
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{"locked.vkb"});
    // Gives the write permission back, since Windows does not delete read-only files and this one
    // would otherwise resist removal.
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(FileCommands, AcceptPathsBeyondAscii) {
    // The dash and the euro sign lie outside Latin-1, so a path squeezed through that character
    // set would not survive.
    const fs::path target = folder / fs::path(u8"Klänge – €.vkb");
    for (int slot = 0; slot < kNumPrograms; ++slot)
        bank[slot] = numberedProgram(slot);
    dialogs.answer(target).answer(target);
    saveBank(dialogs, kOwner, bank);
    Bank loaded;
    EXPECT_TRUE(loadBank(dialogs, kOwner, loaded));
    EXPECT_TRUE(messages().empty());
    // Slot 98 is the last, filled only by the final program line, so a match means the load got to
    // the end of the bank.
    EXPECT_TRUE(sameProgram(loaded[98], bank[98]));
}

} // namespace
} // namespace quillora::test
