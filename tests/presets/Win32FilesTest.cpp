// Windows only: the common dialog's filter list, and save targets that
// another program holds locked or that carry the read-only attribute.
#include "WideText.h"
#include "presets/FileCommands.h"

#include "ProgramFixtures.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

TEST(Win32Dialogs, FilterListPairsLabelsAndPatternsAndEndsInTwoZeros) {
    const FileFilter filters[] = {{"Preset Files (*.vkp)", "*.vkp"}, {"All Files (*.*)", "*.*"}};
    const std::wstring expected(L"Preset Files (*.vkp)\0*.vkp\0All Files (*.*)\0*.*\0\0", 48);
    EXPECT_EQ(filterList(filters), expected);
    EXPECT_EQ(widen("Kl\xC3\xA4nge \xE2\x82\xAC"), L"Kl\u00e4nge \u20ac");
}

TEST(Win32Files, ALockedTargetIsReportedAndKept) {
    ScratchFolder folder;
    const fs::path target = folder / "locked.vkb";
    writeBytes(target, "old");
    HANDLE lock = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    ScriptedDialogs dialogs;
    Bank bank;
    dialogs.answer(target);
    saveBank(dialogs, nullptr, bank);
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
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The file could not be saved.");
    EXPECT_EQ(readBytes(target), "old");
}

} // namespace
} // namespace quillora::test
