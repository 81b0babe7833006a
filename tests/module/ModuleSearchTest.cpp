// Where the host programs look for the module when none is named: installed
// beside them, in their build tree, then where Linux VST hosts look.
#include "tools/host/ModuleSearch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

TEST(ModuleSearch, LooksBesideTheProgramThenInTheFoldersHostsScan) {
    struct Case {
        const char* program;
        const char* home;
        Paths order;
    };
    // The order is the program's own folder, lib/vst beside that folder, .vst in the home folder,
    // then the two system folders. An empty home drops the .vst entry, and an empty program path
    // drops the first two.
    const Case cases[] = {
        {"/opt/quillora/bin/quillora",
         "/home/ann",
         {"/opt/quillora/bin/Quillora.so", "/opt/quillora/lib/vst/Quillora.so",
          "/home/ann/.vst/Quillora.so", "/usr/lib/vst/Quillora.so",
          "/usr/local/lib/vst/Quillora.so"}},
        // Installed under /usr: its own folder is looked at once, early.
        {"/usr/bin/quillora-render",
         "/home/ann",
         {"/usr/bin/Quillora.so", "/usr/lib/vst/Quillora.so", "/home/ann/.vst/Quillora.so",
          "/usr/local/lib/vst/Quillora.so"}},
        {"/home/ann/.local/bin/quillora",
         "",
         {"/home/ann/.local/bin/Quillora.so", "/home/ann/.local/lib/vst/Quillora.so",
          "/usr/lib/vst/Quillora.so", "/usr/local/lib/vst/Quillora.so"}},
        {"",
         "/home/ann",
         {"/home/ann/.vst/Quillora.so", "/usr/lib/vst/Quillora.so",
          "/usr/local/lib/vst/Quillora.so"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quillora::host::moduleSearchOrder(c.program, c.home), c.order) << c.program;
}

TEST(ModuleSearch, TakesTheBuildTreesModuleOnlyFromABuildTree) {
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path tree =
        fs::temp_directory_path() / ("quillora-search-" + std::to_string(getpid()));
    fs::create_directories(tree / "tools/quillora-render");
    const fs::path program = tree / "tools/quillora-render/quillora-render";
    // With no home given, entries 0 and 1 come from the program's path, so entry 2 is the first
    // system folder. The program file itself is never created; its path is enough.
    EXPECT_EQ(quillora::host::moduleSearchOrder(program, "")[2], "/usr/lib/vst/Quillora.so");
    std::ofstream(tree / "CMakeCache.txt") << "# a build tree\n";
    // CMakeCache.txt two levels above the program's folder marks a build tree, and its module now
    // takes entry 2, ahead of the system folders.
    EXPECT_EQ(quillora::host::moduleSearchOrder(program, "")[2], tree / "module/Quillora.so");
    fs::remove_all(tree);
}

} // namespace
