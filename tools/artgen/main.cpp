// artgen: draws the editor's seven pictures into a directory.
//   artgen <output directory> [--mock <editor mock PNG>]
// The output is a pure function of this program and the kit's embedded font.
#include "tools/artgen/Buttons.h"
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
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: artgen <output directory> [--mock <file.png>]\n");
        return 2;
    }
    try {
        Fonts fonts;
        Pictures p{drawBackground(fonts), drawKnobStrip(),      drawMenuButton(false),
                   drawMenuButton(true),  drawStepButton(true), drawStepButton(false),
                   drawSplash(fonts)};
        std::string dir = argv[1];
        const std::pair<const char*, const Canvas*> files[] = {
            {"background.png", &p.background},
            {"knob.png", &p.knob},
            {"menuinactive.png", &p.menuInactive},
            {"menuactive.png", &p.menuActive},
            {"next.png", &p.next},
            {"prev.png", &p.prev},
            {"splashscreen.png", &p.splash},
        };
        for (const auto& [name, canvas] : files) {
            writeFile(dir + "/" + name, encodePng(*canvas));
        }
        if (argc == 4 && std::string(argv[2]) == "--mock") {
            writeFile(argv[3], encodePng(composeEditorMock(p, fonts)));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
