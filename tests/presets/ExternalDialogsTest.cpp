// The Linux dialogs through zenity and kdialog, with stand-in helper programs
// that record their arguments and give scripted answers.
#include "ExternalDialogs.h"
#include "ProcessRunner.h"
#include "StderrDialogs.h"

#include "FakeDialogTool.h"
#include "ProgramFixtures.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

// Checks the command line ExternalDialogs builds for each request, how it turns a helper's output
// and exit status into a path or nothing, and when it passes the request to its fallback. Most
// tests script numbered answers on a FakeTool, make the call and compare the recorded arguments as
// a whole. The last two go a level lower, to the process runner and the program search. The owner
// is only a number here; it has to reappear as 4660 in the helper's arguments.
NativeOwner const kOwner = reinterpret_cast<NativeOwner>(4660);

const std::array<FileFilter, 2> kPresetFilters{
    {{"Preset Files (*.vkp)", "*.vkp"}, {"All Files (*.*)", "*.*"}}};
const std::array<FileFilter, 2> kBankFilters{
    {{"Preset Banks (*.vkb)", "*.vkb"}, {"All Files (*.*)", "*.*"}}};
const FileDialogRequest kSavePreset{FileDialogKind::save, "Save Preset", kPresetFilters, "vkp",
                                    0x802};
const FileDialogRequest kLoadBank{FileDialogKind::open, "Load Bank", kBankFilters, "vkb", 0x1004};

// The dialogs as the module builds them, finding only `tool`'s folder on the
// search path (after an empty and a relative entry, which are skipped).
ExternalDialogs dialogsWith(const FakeTool& tool, ScriptedDialogs*& fallback) {
    // The raw pointer is taken before ownership moves into the dialogs, so fallback is valid only
    // as long as the returned object lives.
    auto scripted = std::make_unique<ScriptedDialogs>();
    fallback = scripted.get();
    return ExternalDialogs(std::move(scripted), "relative/bin::" + tool.folder.path().string());
}

using Args = std::vector<std::string>;

TEST(ExternalDialogs, ZenitySavesWithTitleFiltersOverwriteQuestionAndDefaultExtension) {
    FakeTool zenity("zenity");
    ScriptedDialogs* fallback = nullptr;
    ExternalDialogs dialogs = dialogsWith(zenity, fallback);
    zenity.script(1, "/music/warm\n");
    // The helper's trailing newline is removed, and a name without an extension gets the
    // request's: "warm" becomes "warm.vkp".
    EXPECT_EQ(dialogs.chooseFile(kOwner, kSavePreset), fs::path("/music/warm.vkp"));
    // The pattern *.* is handed over as *, because in a Unix file pattern *.* would hide names
    // without a dot. The label keeps its wording.
    EXPECT_EQ(zenity.call(1),
              (Args{"zenity", "--attach=4660", "--title=Save Preset", "--file-selection", "--save",
                    "--confirm-overwrite", "--file-filter=Preset Files (*.vkp) | *.vkp",
                    "--file-filter=All Files (*.*) | *"}));
    EXPECT_TRUE(fallback->dialogs.empty());
}

TEST(ExternalDialogs, AskBeforeReplacingAFileNamedOnlyByTheAddedExtension) {
    FakeTool zenity("zenity");
    ScriptedDialogs* fallback = nullptr;
    ExternalDialogs dialogs = dialogsWith(zenity, fallback);
    const fs::path typed = zenity.folder / "keys";
    // The user types "keys", which does not exist, so the helper's own overwrite question has
    // nothing to ask about. The file at risk is "keys.vkp", known only once the extension is
    // added, hence a second helper call.
    writeBytes(zenity.folder / "keys.vkp", "old");

    zenity.script(1, typed.string() + "\n");
    zenity.script(2, "", 1); // "No"
    // Exit status 1 to the question means no file at all. With a null owner the --attach argument
    // is left out.
    EXPECT_EQ(dialogs.chooseFile(nullptr, kSavePreset), std::nullopt);
    EXPECT_EQ(zenity.call(2),
              (Args{"zenity", "--title=Save Preset", "--question", "--no-markup",
                    "--text=keys.vkp already exists.\nDo you want to replace it?"}));

    zenity.script(3, typed.string() + "\n");
    zenity.script(4, "", 0); // "Yes"
    EXPECT_EQ(dialogs.chooseFile(nullptr, kSavePreset), zenity.folder / "keys.vkp");
    // Two file dialogs and two questions; the dialog is not shown again after "No".
    EXPECT_EQ(zenity.calls(), 4);
}

TEST(ExternalDialogs, ACancelledOrFailedHelperChoosesNothing) {
    FakeTool zenity("zenity");
    ScriptedDialogs* fallback = nullptr;
    ExternalDialogs dialogs = dialogsWith(zenity, fallback);
    zenity.script(1, "", 1);
    // A path was printed, but the exit status is not 0, so the output must not be used.
    zenity.script(2, "/music/half-chosen.vkb\n", 5);
    EXPECT_EQ(dialogs.chooseFile(kOwner, kLoadBank), std::nullopt);
    EXPECT_EQ(dialogs.chooseFile(kOwner, kLoadBank), std::nullopt);
}

TEST(ExternalDialogs, PathsComeBackVerbatimWithoutAShell) {
    FakeTool zenity("zenity");
    ScriptedDialogs* fallback = nullptr;
    ExternalDialogs dialogs = dialogsWith(zenity, fallback);
    // Spaces, quotes, backticks and a command substitution in one name. It survives only if the
    // output is taken as plain text. If a shell evaluated it, a file called "pwned" would appear,
    // which the two checks below look for.
    const std::string odd = (zenity.folder / "a b $(touch pwned); 'q\" `x`.vkb").string();
    zenity.script(1, odd + "\n");
    EXPECT_EQ(dialogs.chooseFile(kOwner, kLoadBank), fs::path(odd));
    EXPECT_FALSE(fs::exists(zenity.folder / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(ExternalDialogs, KdialogOpensAndShowsErrorsWhenZenityIsMissing) {
    FakeTool kdialog("kdialog");
    ScriptedDialogs* fallback = nullptr;
    ExternalDialogs dialogs = dialogsWith(kdialog, fallback);
    kdialog.script(1, "/music/all.vkb\n");
    EXPECT_EQ(dialogs.chooseFile(nullptr, kLoadBank), fs::path("/music/all.vkb"));
    // kdialog wants a start folder and then all filters in a single argument, one per line with
    // the pattern before the label, where zenity takes one argument for each filter.
    EXPECT_EQ(kdialog.call(1), (Args{"kdialog", "--title", "Load Bank", "--getopenfilename", ".",
                                     "*.vkb|Preset Banks (*.vkb)\n*|All Files (*.*)"}));
    dialogs.showError(kOwner, "The file could not be saved.");
    EXPECT_EQ(kdialog.call(2), (Args{"kdialog", "--attach", "4660", "--title", "Error", "--error",
                                     "The file could not be saved."}));
    EXPECT_TRUE(fallback->messages.empty());
}

TEST(ExternalDialogs, ZenityShowsErrorsAsPlainText) {
    FakeTool zenity("zenity");
    ScriptedDialogs* fallback = nullptr;
    ExternalDialogs dialogs = dialogsWith(zenity, fallback);
    // The angle brackets and the ampersand would be read as markup in a zenity message;
    // --no-markup goes with the text, which is passed on unescaped.
    dialogs.showError(kOwner, "The selected file is not a Quillora <preset> & more.");
    EXPECT_EQ(zenity.call(1),
              (Args{"zenity", "--attach=4660", "--title=Error", "--error", "--no-markup",
                    "--text=The selected file is not a Quillora <preset> & more."}));
}

TEST(ExternalDialogs, WithoutEitherHelperTheFallbackAnswers) {
    ScratchFolder empty;
    auto scripted = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& fallback = *scripted;
    fallback.answer("/music/chosen.vkp");
    // The scratch folder is the whole search path, so a zenity installed on the test machine is
    // not found.
    ExternalDialogs dialogs(std::move(scripted), empty.path().string());
    EXPECT_EQ(dialogs.chooseFile(kOwner, kSavePreset), fs::path("/music/chosen.vkp"));
    dialogs.showError(kOwner, "The selected file could not be opened.");
    ASSERT_EQ(fallback.dialogs.size(), 1u);
    EXPECT_EQ(fallback.dialogs[0].title, "Save Preset");
    ASSERT_EQ(fallback.messages.size(), 1u);
    EXPECT_EQ(fallback.messages[0].text, "The selected file could not be opened.");
}

TEST(ExternalDialogs, StandardErrorHearsEveryCallAndHandsItOnWithoutAFile) {
    ScratchFolder empty;
    auto scripted = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& editor = *scripted;
    editor.answer("/music/never.vkp"); // the in-window messages choose no file
    // Three layers: no helper is found, so the request goes to the standard error dialogs, which
    // print it and pass it to the scripted ones. The answer waiting there must not come back as a
    // chosen file.
    ExternalDialogs dialogs(std::make_unique<StderrDialogs>(std::move(scripted)),
                            empty.path().string());
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialogs.chooseFile(kOwner, kLoadBank), std::nullopt);
    dialogs.showError(kOwner, "The file could not be saved.");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("\"Load Bank\" dialog: install zenity or kdialog"), std::string::npos);
    EXPECT_NE(printed.find("Error: The file could not be saved."), std::string::npos);
    ASSERT_EQ(editor.dialogs.size(), 1u);
    EXPECT_EQ(editor.dialogs[0].owner, kOwner);
    ASSERT_EQ(editor.messages.size(), 1u);
    EXPECT_EQ(editor.messages[0].text, "The file could not be saved.");
}

TEST(ProcessRunner, HandsTheHelperOnlyItsStandardStreams) {
    // A descriptor without close-on-exec, as hosts leave them, above any the listing opens.
    const int opened = ::open("/dev/null", O_RDONLY);
    // F_DUPFD gives the lowest free descriptor from 50 upwards, so the number may be higher and is
    // checked as a minimum.
    const int inherited = ::fcntl(opened, F_DUPFD, 50);
    ::close(opened);
    ASSERT_GE(inherited, 50);
    const ProcessResult r = runProcess("/bin/sh", {"sh", "-c", "ls /proc/self/fd"});
    ::close(inherited);
    ASSERT_TRUE(r.started);
    // The newline belongs to the search, so that 50 does not match the beginning of a longer
    // number such as 501.
    EXPECT_EQ(r.output.find(std::to_string(inherited) + "\n"), std::string::npos) << r.output;
}

TEST(ProgramSearch, SkipsEmptyAndRelativeEntries) {
    FakeTool zenity("zenity");
    // With the helper in the working directory, an empty entry, which a shell reads as the current
    // folder, or "." would find it. Finding nothing shows that both are skipped.
    fs::current_path(zenity.folder.path());
    EXPECT_EQ(findProgram("zenity", ":.:relative"), std::nullopt);
    // A folder that does not exist does not end the search; the next entry is still tried.
    EXPECT_EQ(findProgram("zenity", "/nonexistent:" + zenity.folder.path().string()),
              zenity.folder / "zenity");
    EXPECT_EQ(findProgram("count", zenity.folder.path().string()), std::nullopt); // not executable
    // Leaves the helper's folder again, so later tests do not run inside it.
    fs::current_path(fs::temp_directory_path());
}

} // namespace
} // namespace quillora::test
