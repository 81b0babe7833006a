// Writes pictures of the editor, as the headless back-end shows it, into a
// folder: at rest, with value boxes, with a name edit, with the about picture
// and with an in-window message. For looking at; not a test.
#include "editor/Editor.h"
#include "gui/CFrame.h"
#include "gui/PngEncoder.h"
#include "platform/headless/HeadlessWindow.h"
#include "plugin/Plugin.h"

#include <cstdio>
#include <string>

namespace {

vst::intptr host(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

void save(const headless::HeadlessWindow& window, const std::string& path) {
    gui::CSurface image(window.width(), window.height(), window.screen());
    if (!gui::writePng(image, path))
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    quillora::Plugin plugin(&host);
    vst::AEffect* e = plugin.getAeffect();
    headless::HeadlessParent parent;
    auto idle = [&] { e->dispatcher(e, vst::effEditIdle, 0, 0, nullptr, 0.0f); };
    e->dispatcher(e, vst::effEditOpen, 0, 0, &parent, 0.0f);
    idle();
    save(*parent.window, dir + "/editor-rest.png");

    headless::HeadlessWindow& w = *parent.window;
    w.wheel(96, 112, 1.0f);   // Tuning
    w.wheel(168, 112, -1.0f); // Random stays 0; its box shows
    w.mouseDown(760, 232, gui::kLButton);
    w.mouseMove(760, 212, gui::kLButton); // Volume down a tenth
    idle();
    save(w, dir + "/editor-tooltips.png");
    w.mouseUp(760, 212, gui::kLButton);

    w.click(400, 98);
    w.type("Mk \xC3\xBC Rhodes");
    idle();
    save(w, dir + "/editor-name-edit.png");
    w.pressEnter();

    w.click(420, 68);
    idle();
    save(w, dir + "/editor-about.png");
    w.click(420, 68);

    plugin.ownEditor()->showMessage("Error", "The selected file is not a Quillora preset bank.");
    idle();
    save(w, dir + "/editor-message.png");
    e->dispatcher(e, vst::effEditClose, 0, 0, nullptr, 0.0f);
    return 0;
}
