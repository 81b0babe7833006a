// What a replacement leaves to be told apart and what its check answers:
// temporaries carry the writer's process id, and the check writes nothing
// that stays.
#include "ProgramFixtures.h"

#include "presets/ProcessId.h"
#include "presets/SafeFileWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using quillora::test::ScratchFolder;

TEST(SafeFileWrite, ATemporaryNamesTheProcessThatWritesItAndOtherNamesNone) {
    ScratchFolder folder;
    const fs::path temporary = quillora::temporaryBeside(folder / "bank.vkb");
    EXPECT_EQ(temporary.parent_path(), folder.path());
    EXPECT_EQ(quillora::temporaryOwner(temporary.filename().string()),
              quillora::currentProcessId());
    // A literal name pins the format apart from temporaryBeside: the first number, 4242, is the
    // owner, and 99 is not.
    EXPECT_EQ(quillora::temporaryOwner(".quillora-4242-99.tmp"), 4242u);
    // Beyond the plain file name, each of these breaks the accepted form in one place: one number
    // is absent, the owner is empty or not a number, the ending differs, or the last number is
    // empty.
    for (const char* other : {"bank.vkb", ".quillora-99.tmp", ".quillora--99.tmp",
                              ".quillora-x-99.tmp", ".quillora-42-99.part", ".quillora-42-.tmp"})
        EXPECT_EQ(quillora::temporaryOwner(other), std::nullopt) << other;
}

TEST(SafeFileWrite, TheCheckAnswersWhyAReplacementWouldFailAndLeavesNothingBeside) {
    ScratchFolder folder;
    // A false result means no error. The target need not exist for the check to pass.
    EXPECT_FALSE(quillora::checkFileReplacement(folder / "bank.vkb", 20000));
    quillora::test::writeBytes(folder / "program", "3\n");
    EXPECT_FALSE(quillora::checkFileReplacement(folder / "program", 16));
    fs::create_directories(folder / "bank.vkb");
    // The same path passed above; only the directory now standing there turns the answer into an
    // error.
    EXPECT_EQ(quillora::checkFileReplacement(folder / "bank.vkb", 20000),
              std::errc::is_a_directory);
    EXPECT_TRUE(quillora::checkFileReplacement(folder / "missing" / "bank.vkb", 20000));
    std::vector<fs::path> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
        left.push_back(entry.path().filename());
    // directory_iterator gives entries in no fixed order, so the names are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{"bank.vkb", "program"}));
    EXPECT_EQ(quillora::test::readBytes(folder / "program"), "3\n");
}
