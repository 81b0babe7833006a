// Writes the headless render of the test frame as a PNG. The stored copy in
// tests/gui/data only guards refactors of the renderer: regenerate it when a
// change to the drawing is intended, and look at it before committing.
//   gui_render_reference tests/gui/data/test-frame.png
#include "TestFrame.h"

#include "gui/PngEncoder.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.png\n", argv[0]);
        return 2;
    }
    return gui::writePng(guitest::renderTestFrame(), argv[1]) ? 0 : 1;
}
