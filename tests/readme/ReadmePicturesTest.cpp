// The README's pictures are what the editor draws now: the editor and its
// program menu exactly as the headless back-end renders them, and the
// player's screenshot holding the editor's picture unchanged.
#include "ReadmeScenes.h"

#include "gui/PngDecoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

const char* const kRegenerate =
    "the editor's drawing changed: run scripts/readme-pictures.sh, look at docs/ and commit it";

gui::CSurface committed(const char* name) {
    std::ifstream in(std::filesystem::path(QUILLORA_DOCS_DIR) / name, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return gui::decodePng(bytes);
}

void expectSame(const gui::CSurface& drawn, const gui::CSurface& picture) {
    ASSERT_FALSE(picture.isEmpty());
    ASSERT_EQ(picture.width(), drawn.width()) << kRegenerate;
    ASSERT_EQ(picture.height(), drawn.height()) << kRegenerate;
    EXPECT_TRUE(picture.pixels() == drawn.pixels()) << kRegenerate;
}

TEST(ReadmePictures, TheEditorIsWhatTheEditorDrawsNow) {
    expectSame(quillora::readme::editorAtRest(), committed("editor.png"));
}

TEST(ReadmePictures, TheProgramMenuIsWhatTheEditorAndTheX11MenuDrawNow) {
    expectSame(quillora::readme::editorWithProgramMenu(), committed("program-menu.png"));
}

// A screenshot of the real player: its window holds exactly the editor's
// drawing in the same state.
TEST(ReadmePictures, ThePlayersWindowShowsTheEditorAsItDrawsNow) {
    const gui::CSurface player = committed("player.png");
    ASSERT_FALSE(player.isEmpty());
    EXPECT_TRUE(quillora::readme::containsExactly(player, quillora::readme::editorPlayingChord()))
        << kRegenerate;
}

TEST(ReadmePictures, ContainsExactlyFindsAPartOnlyWhereEveryPixelMatches) {
    gui::CSurface whole(6, 5, gui::kWhiteCColor), part(2, 2, gui::kBlackCColor);
    for (int y = 2; y < 4; ++y)
        for (int x = 3; x < 5; ++x)
            whole.setPixel(x, y, gui::kBlackCColor);
    int x = -1, y = -1;
    EXPECT_TRUE(quillora::readme::containsExactly(whole, part, &x, &y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);
    whole.setPixel(4, 3, gui::kGreyCColor);
    EXPECT_FALSE(quillora::readme::containsExactly(whole, part));
}

} // namespace
