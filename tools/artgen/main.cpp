// artgen: draws the editor's seven pictures into a directory, or the player's
// icon at every size desktops ask for.
//   artgen <output directory> [--mock <editor mock PNG>]
//   artgen --icons <output directory>   (quillora-16.png ... quillora-256.png)
// The output is a pure function of this program and the kit's embedded font.
#include "tools/artgen/Buttons.h"
#include "tools/artgen/Icon.h"
#include "tools/artgen/KnobStrip.h"
#include "tools/artgen/Mock.h"
#include "tools/artgen/Panel.h"
#include "tools/artgen/PngWriter.h"
#include "tools/artgen/Splash.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    using namespace artgen;
    const bool icons = argc == 3 && std::string(argv[1]) == "--icons";
    if (argc != 2 && !icons && !(argc == 4 && std::string(argv[2]) == "--mock")) {
        std::fprintf(stderr, "usage: artgen <output directory> [--mock <file.png>]\n"
                             "       artgen --icons <output directory>\n");
        return 2;
    }
    try {
        if (icons) {
            for (int size : kIconSizes)
                writeFile(std::string(argv[2]) + "/quillora-" + std::to_string(size) + ".png",
                          encodePng(drawIcon(size)));
            return 0;
        }
        Fonts fonts;
        Canvas background = drawBackground(fonts), knob = drawKnobStrip();
        Canvas menuInactive = drawMenuButton(false), menuActive = drawMenuButton(true);
        Canvas next = drawStepButton(true), prev = drawStepButton(false);
        Canvas splash = drawSplash(fonts);
        const std::pair<const char*, const Canvas*> files[] = {
            {"background.png", &background},
            {"knob.png", &knob},
            {"menuinactive.png", &menuInactive},
            {"menuactive.png", &menuActive},
            {"next.png", &next},
            {"prev.png", &prev},
            {"splashscreen.png", &splash},
        };
        std::string dir = argv[1];
        for (const auto& [name, canvas] : files) {
            writeFile(dir + "/" + name, encodePng(*canvas));
        }
        if (argc == 4) {
            EncodedPictures encoded{encodePng(background), encodePng(knob), encodePng(menuInactive),
                                    encodePng(next), encodePng(prev)};
            writeFile(argv[3], composeEditorMock(encoded));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
