// The committed pictures and icons are exactly what tools/artgen draws.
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

// Runs the artgen program into a fresh temporary folder and compares what it drew, byte for byte,
// with the pictures and icons kept in the source tree. Both tests draw through drawnInto, read the
// two sides with readFile and delete the folder at the end. readFile gives an empty vector for a
// file it cannot open, so two missing files would compare equal; the picture test therefore also
// insists that the drawn one has bytes.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder with what `artgen <options> <folder>` drew into it.
std::filesystem::path drawnInto(const std::string& options) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillora-artgen-XXXXXX").string();
    // mkdtemp overwrites the six X's in the string's own buffer, so from here on pattern holds the
    // real folder path.
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    std::string command =
        std::string("\"") + QUILLORA_ARTGEN + "\" " + options + " \"" + pattern + "\"";
    // A failed run is recorded but the folder is still returned: with nothing drawn, the picture
    // test stops at its first empty file and the icon test's count falls short.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return pattern;
}

TEST(Artgen, RedrawsTheCommittedPicturesByteForByte) {
    const std::filesystem::path dir = drawnInto("");
    ASSERT_FALSE(dir.empty());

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
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn, committed) << "run artgen into resources/pictures and commit the result";
        // The module embeds the committed file, not an older one.
        auto embedded = quillora::embeddedPicture(name);
        EXPECT_TRUE(
            std::equal(embedded.begin(), embedded.end(), committed.begin(), committed.end()));
    }
    std::filesystem::remove_all(dir);
}

TEST(Artgen, RedrawsTheCommittedIconsByteForByte) {
    const std::filesystem::path dir = drawnInto("--icons");
    ASSERT_FALSE(dir.empty());
    int icons = 0;
    for (const auto& drawn : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(drawn.path().filename());
        EXPECT_EQ(readFile(drawn.path()),
                  readFile(std::filesystem::path(QUILLORA_ICONS_DIR) / drawn.path().filename()))
            << "run artgen --icons packaging/icons and commit the result";
        // Each drawn icon is compared with the committed one of the same name, so equal counts
        // leave no room for an extra committed file.
        ++icons;
    }
    // And nothing committed that artgen no longer draws.
    EXPECT_EQ(icons, std::distance(std::filesystem::directory_iterator(QUILLORA_ICONS_DIR),
                                   std::filesystem::directory_iterator()));
    std::filesystem::remove_all(dir);
}

} // namespace
