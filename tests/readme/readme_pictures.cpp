// readme_pictures FOLDER: writes the README's pictures of the editor,
// editor.png and program-menu.png, as the editor draws them now. The player's
// picture (player.png) is a screenshot: scripts/readme-pictures.sh takes it.
#include "ReadmeScenes.h"

#include "gui/PngEncoder.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: readme_pictures FOLDER\n");
        return 2;
    }
    try {
        const std::string dir = argv[1];
        for (const auto& [name, picture] :
             {std::pair{"editor.png", quillora::readme::editorAtRest()},
              std::pair{"program-menu.png", quillora::readme::editorWithProgramMenu()}}) {
            if (!gui::writePng(picture, dir + "/" + name)) {
                std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name);
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "readme_pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
