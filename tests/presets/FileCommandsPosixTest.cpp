// File command failures that need POSIX to arrange: a device that is always
// full, a disk that fills up mid-write, another user's file, a folder that
// admits no new file, links and permission bits, and paths that are no
// regular file at all.
#include "presets/FileCommands.h"
#include "presets/ProgramFiles.h"

#include "ProgramFixtures.h"
#include "ScriptedDialogs.h"
#include "support/NotRegularFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSaveFailed{"The file could not be saved."};

TEST(FileCommandsOnPosix, AFullDeviceIsReportedAsAFailedSave) {
    ASSERT_TRUE(fs::exists("/dev/full"));
    ScriptedDialogs dialogs;
    Bank bank;
    dialogs.answer("/dev/full").answer("/dev/full");
    savePreset(dialogs, nullptr, bank[0]);
    saveBank(dialogs, nullptr, bank);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, kSaveFailed[0]);
    EXPECT_EQ(dialogs.messages[1].text, kSaveFailed[0]);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A pipe, a socket, a device or a folder chosen in a dialog is refused at
// once as unopenable, and the programs stay as they were.
TEST(FileCommandsOnPosix, LoadingWhatIsNoRegularFileIsRefusedAtOnce) {
    ScratchFolder folder;
    NotRegularFiles paths(folder.path());
    for (const NotRegularFiles::Entry& entry : paths.entries()) {
        SCOPED_TRACE(entry.kind);
        ScriptedDialogs dialogs;
        dialogs.answer(entry.path).answer(entry.path);
        Bank bank = untouchedBank();
        bool presetLoaded = true, bankLoaded = true;
        EXPECT_TRUE(paths.returnsWithin([&] {
            presetLoaded = loadPreset(dialogs, nullptr, bank[3]);
            bankLoaded = loadBank(dialogs, nullptr, bank);
        })) << "a load waited";
        EXPECT_FALSE(presetLoaded);
        EXPECT_FALSE(bankLoaded);
        ASSERT_EQ(dialogs.messages.size(), 2u);
        for (const auto& message : dialogs.messages)
            EXPECT_EQ(message.text, kOpenFailedMessage);
        const Bank untouched = untouchedBank();
        for (int slot = 0; slot < kNumPrograms; ++slot)
            EXPECT_TRUE(sameProgram(bank[slot], untouched[slot])) << "slot " << slot;
    }
}

// Runs `body` in a child process (its limits and identity changes stay
// there); the child's exit code 0 means the expectations held.
template <typename Body>
void inChild(Body body) {
    EXPECT_EXIT(std::_Exit(body() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// In the child: a disk with room for `bytes` per file (a bank needs about
// 5 KB), then a bank saved to `target`; true when the save was reported failed.
bool bankSaveFailsWithRoomFor(rlim_t bytes, const fs::path& target) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    ScriptedDialogs dialogs;
    Bank bank;
    dialogs.answer(target);
    saveBank(dialogs, nullptr, bank);
    return dialogs.messages.size() == 1 && dialogs.messages[0].text == kSaveFailed[0];
}

// The old file stands unchanged and nothing was left beside it.
void expectOnlyTheOldFile(const ScratchFolder& folder, const fs::path& target,
                          const std::string& old) {
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator{}), 1);
}

TEST(FileCommandsOnPosix, ADiskFillingUpMidWriteKeepsTheOldFile) {
    ScratchFolder folder;
    const fs::path target = folder / "full.vkb";
    const std::string old(3000, 'o');
    writeBytes(target, old);
    inChild([&] { return bankSaveFailsWithRoomFor(1000, target); });
    expectOnlyTheOldFile(folder, target, old);
}

TEST(FileCommandsOnPosix, AnotherUsersFileIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    ScratchFolder folder;
    fs::permissions(folder.path(), fs::perms::all);
    const fs::path target = folder / "theirs.vkp";
    writeBytes(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    inChild([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            return false;
        ScriptedDialogs dialogs;
        Bank bank;
        dialogs.answer(target);
        savePreset(dialogs, nullptr, bank[0]);
        return dialogs.messages.size() == 1 && dialogs.messages[0].text == kSaveFailed[0];
    });
    EXPECT_EQ(readBytes(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator{}), 1);
}

TEST(FileCommandsOnPosix, AWritableFileInAClosedFolderIsWrittenInPlace) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    ScratchFolder folder;
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    const fs::path target = folder / "mine.vkp";
    writeBytes(target, "old");
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    Bank bank;
    bank[0] = numberedProgram(9);
    inChild([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            return false;
        ScriptedDialogs dialogs;
        dialogs.answer(target);
        savePreset(dialogs, nullptr, bank[0]);
        return dialogs.messages.empty();
    });
    EXPECT_EQ(readBytes(target), "Quillora Preset\r\n" + lineOf(bank[0]));
}

TEST(FileCommandsOnPosix, AFailedSaveInAClosedFolderKeepsTheOldFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    ScratchFolder folder;
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    const fs::path target = folder / "mine.vkb";
    const std::string old(300, 'o');
    writeBytes(target, old);
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    inChild([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            return false;
        return bankSaveFailsWithRoomFor(1000, target); // room for the old file, not for a bank
    });
    expectOnlyTheOldFile(folder, target, old);
}

TEST(FileCommandsOnPosix, SavingKeepsSymbolicLinksAndPermissionBits) {
    ScratchFolder folder;
    const fs::path real = folder / "real.vkp";
    const fs::path link = folder / "link.vkp";
    writeBytes(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.vkp", link);
    ScriptedDialogs dialogs;
    Bank bank;
    bank[0] = numberedProgram(4);
    dialogs.answer(link);
    savePreset(dialogs, nullptr, bank[0]);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(real), "Quillora Preset\r\n" + lineOf(bank[0]));
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

} // namespace
} // namespace quillora::test
