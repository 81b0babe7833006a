// The committed pictures are exactly what tools/artgen draws.
#include "resources/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h> // mkdtemp

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as empty and
// raises no error here.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs artgen into a fresh directory and compares three copies of each picture: the one just
// drawn, the committed file and the bytes embedded in the module.
TEST(Artgen, RedrawsTheCommittedPicturesByteForByte) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillora-artgen-XXXXXX").string();
    // mkdtemp creates the directory and overwrites the six X's in place, so pattern holds the real
    // path only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path dir = pattern;
    // The quotes keep a path with spaces together as one argument.
    std::string command = std::string("\"") + QUILLORA_ARTGEN + "\" \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::pair<const char*, const char*> files[] = {
        {"background.png", "BACKGROUND"},
        {"knob.png", "KNOB"},
        {"menuinactive.png", "MENUINACTIVE"},
        {"menuactive.png", "MENUACTIVE"},
        {"next.png", "NEXT"},
        {"prev.png", "PREV"},
        {"splashscreen.png", "SPLASHSCREEN"},
    };
    for (const auto& [file, name] : files) {
        SCOPED_TRACE(file);
        std::vector<std::uint8_t> drawn = readFile(dir / file);
        std::vector<std::uint8_t> committed =
            readFile(std::filesystem::path(QUILLORA_PICTURES_DIR) / file);
        // Two missing files would both read as empty and compare equal without this check.
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn, committed) << "run artgen into resources/pictures and commit the result";
        // The module embeds the committed file, not an older one.
        auto embedded = quillora::embeddedPicture(name);
        EXPECT_TRUE(
            std::equal(embedded.begin(), embedded.end(), committed.begin(), committed.end()));
    }
    std::filesystem::remove_all(dir);
}

} // namespace
