// Windows only: the common dialog's filter list, save targets that another
// program holds locked or that carry the read-only attribute, and loads of
// what is no disk file (a pipe, the NUL device, a folder).
#include "WideText.h"
#include "presets/FileCommands.h"
#include "presets/ProgramFiles.h"

#include "ProgramFixtures.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

TEST(Win32Dialogs, FilterListPairsLabelsAndPatternsAndEndsInTwoZeros) {
    const FileFilter filters[] = {{"Preset Files (*.vkp)", "*.vkp"}, {"All Files (*.*)", "*.*"}};
    // The length is given because the text contains zeros and would otherwise end at the first
    // one: 20 + 1 + 5 + 1 for the first pair, 15 + 1 + 3 + 1 for the second and one more zero to
    // end the list make 48.
    const std::wstring expected(L"Preset Files (*.vkp)\0*.vkp\0All Files (*.*)\0*.*\0\0", 48);
    EXPECT_EQ(filterList(filters), expected);
    EXPECT_EQ(widen("Kl\xC3\xA4nge \xE2\x82\xAC"), L"Kl\u00e4nge \u20ac");
}

TEST(Win32Files, LoadingWhatIsNoDiskFileIsRefusedAsUnopenable) {
    ScratchFolder folder;
    // The process id keeps test runs at the same time from claiming the same name.
    const std::wstring pipeName =
        L"\\\\.\\pipe\\quillora-load-" + std::to_wstring(GetCurrentProcessId());
    HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096,
                                   4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    // Carries the extension used for banks here, so the refusal is not down to an odd name.
    fs::create_directory(folder / "folder.vkb");
    for (const fs::path& path : {fs::path(pipeName), fs::path("NUL"), folder / "folder.vkb"}) {
        SCOPED_TRACE(path.string());
        ScriptedDialogs dialogs;
        Bank bank = untouchedBank();
        // One answer for loadPreset and one for loadBank.
        dialogs.answer(path).answer(path);
        EXPECT_FALSE(loadPreset(dialogs, nullptr, bank[0]));
        EXPECT_FALSE(loadBank(dialogs, nullptr, bank));
        ASSERT_EQ(dialogs.messages.size(), 2u);
        for (const auto& message : dialogs.messages)
            EXPECT_EQ(message.text, kOpenFailedMessage);
        EXPECT_TRUE(sameProgram(bank[0], untouchedProgram(0)));
    }
    // Closed only after the loads: the pipe's name vanishes with its last handle.
    CloseHandle(pipe);
}

TEST(Win32Files, ALockedTargetIsReportedAndKept) {
    ScratchFolder folder;
    const fs::path target = folder / "locked.vkb";
    writeBytes(target, "old");
    // Share mode 0 denies others any access to the file's content until the handle is closed.
    HANDLE lock = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    ScriptedDialogs dialogs;
    Bank bank;
    dialogs.answer(target);
    saveBank(dialogs, nullptr, bank);
    // Released before readBytes, which could not open the file either.
    CloseHandle(lock);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The file could not be saved.");
    EXPECT_EQ(readBytes(target), "old");
}

TEST(Win32Files, AReadOnlyTargetIsReportedAndKept) {
    ScratchFolder folder;
    const fs::path target = folder / "readonly.vkp";
    writeBytes(target, "old");
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    ScriptedDialogs dialogs;
    Bank bank;
    dialogs.answer(target);
    savePreset(dialogs, nullptr, bank[0]);
    // Cleared before the assertion that may leave the test early, so that the folder's removal
    // does not meet a read-only file.
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The file could not be saved.");
    EXPECT_EQ(readBytes(target), "old");
}

} // namespace
} // namespace quillora::test
