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

// Draws every picture before writing the first file, so an exception while drawing leaves the
// directory untouched. Exit codes: 0 for success, 1 for a caught exception, 2 for wrong arguments.
int main(int argc, char** argv) {
    using namespace artgen;
    // The count is tested first, so argv[2] is read only when it exists.
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--mock")) {
        std::fprintf(stderr, "usage: artgen <output directory> [--mock <file.png>]\n");
        return 2;
    }
    try {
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
        // The directory must already exist, since opening a file does not create it. A failure
        // here stops the run but keeps the files already written.
        for (const auto& [name, canvas] : files) {
            writeFile(dir + "/" + name, encodePng(*canvas));
        }
        if (argc == 4) {
            // The initialisers must follow the member order of EncodedPictures: all five have the
            // same type, so swapping next and prev would still compile.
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
