/*
 * Drives the plug-in through its dispatcher as a host would and turns the headless window's screen
 * into pictures. Each scene runs inside withOpenEditor, which opens the editor, idles it once,
 * lets the scene act on the window and closes the editor again. The program menu is not read from
 * the screen: its recorded items are laid out and painted by the X11 menu code and joined to the
 * editor on one canvas. containsExactly stands apart and searches one picture for another.
 */
#include "ReadmeScenes.h"

#include "editor/EditorLayout.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/x11/MenuLayout.h"
#include "platform/x11/MenuPainter.h"
#include "plugin/Plugin.h"
#include "tools/host/VstEventList.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace quillora::readme {

namespace {

// Answers the version query and returns 0 for every other opcode, so the plug-in gets no further
// service from this host.
vst::intptr host(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

// The plug-in with its editor open on the headless back-end, after an idle;
// `scene` acts on the window, then whatever it returns is the picture.
gui::CSurface withOpenEditor(
    const std::function<gui::CSurface(headless::HeadlessWindow&, vst::AEffect*)>& scene) {
    Plugin plugin(&host);
    vst::AEffect* e = plugin.getAeffect();
    // The editor is opened with this object as its parent, and the window pointer read from it
    // afterwards is the one the scene works on.
    headless::HeadlessParent parent;
    e->dispatcher(e, vst::effEditOpen, 0, 0, &parent, 0.0f);
    if (parent.window == nullptr)
        throw std::runtime_error("the editor opened no window");
    e->dispatcher(e, vst::effEditIdle, 0, 0, nullptr, 0.0f);
    gui::CSurface picture = scene(*parent.window, e);
    e->dispatcher(e, vst::effEditClose, 0, 0, nullptr, 0.0f);
    return picture;
}

gui::CSurface screenOf(const headless::HeadlessWindow& w) {
    return gui::CSurface(w.width(), w.height(), w.screen());
}

// Overwrites pixels without blending or clipping, so the picture must lie wholly inside the
// canvas.
void place(gui::CSurface& canvas, const gui::CSurface& picture, int left, int top) {
    for (int y = 0; y < picture.height(); ++y)
        std::copy_n(picture.row(y), picture.width(), canvas.row(top + y) + left);
}

} // namespace

gui::CSurface editorAtRest() {
    return withOpenEditor([](headless::HeadlessWindow& w, vst::AEffect*) { return screenOf(w); });
}

gui::CSurface editorPlayingChord() {
    return withOpenEditor([](headless::HeadlessWindow& w, vst::AEffect* e) {
        constexpr int kFrames = 256;
        // Rate and block size are set before the plug-in is switched on, and the notes are sent
        // before the block that is to play them.
        e->dispatcher(e, vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
        e->dispatcher(e, vst::effSetBlockSize, 0, kFrames, nullptr, 0.0f);
        e->dispatcher(e, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
        host::VstEventList chord;
        for (std::uint8_t key : {60, 64, 67})
            chord.addMidi(0, 0x90, key, 100);
        e->dispatcher(e, vst::effProcessEvents, 0, 0, chord.events(), 0.0f);
        std::vector<float> left(kFrames), right(kFrames);
        float* outputs[] = {left.data(), right.data()};
        e->processReplacing(e, nullptr, outputs, kFrames);
        // The idle follows the rendered block so that the editor can draw the sounding chord, and
        // the screen is taken before the plug-in is switched off.
        e->dispatcher(e, vst::effEditIdle, 0, 0, nullptr, 0.0f);
        gui::CSurface shown = screenOf(w);
        e->dispatcher(e, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
        return shown;
    });
}

gui::CSurface editorWithProgramMenu() {
    return withOpenEditor([](headless::HeadlessWindow& w, vst::AEffect* e) {
        const gui::CRect& button = kProgramMenuArea;
        w.click((button.left + button.right) / 2, (button.top + button.bottom) / 2);
        if (!w.isMenuOpen() || w.menus().empty())
            throw std::runtime_error("the program menu did not open");
        // Held by value because the items and position are still needed after the menu has been
        // answered below.
        const headless::MenuRecord menu = w.menus().back();
        const gui::CSurface editorShown = screenOf(w);
        w.chooseMenuItem(-1);
        e->dispatcher(e, vst::effEditIdle, 0, 0, nullptr, 0.0f);

        // As X11PopupMenu lays it out and paints it, the pointer on the
        // current program.
        const platform::MenuMetrics metrics;
        const platform::MenuLayout layout(menu.items, metrics, platform::menuTextWidth);
        const platform::MenuPainter painter(menu.items, layout, metrics);
        gui::CSurface drawn(layout.width(), layout.height());
        // The first checked item counts as the current program; with none checked, -1 is passed
        // instead of an index.
        const auto current = std::find_if(menu.items.begin(), menu.items.end(),
                                          [](const gui::PlatformMenuItem& i) { return i.checked; });
        painter.paintAll(drawn, current == menu.items.end()
                                    ? -1
                                    : static_cast<int>(current - menu.items.begin()));

        // A menu may start left of or above the editor, so the canvas origin moves with it. With
        // an editor 300 wide and a menu 100 wide at x = -20, left is -20, the canvas is 320 wide,
        // the editor lands at 20 and the menu at 0.
        const int left = std::min(0, menu.x), top = std::min(0, menu.y);
        gui::CSurface canvas(std::max(editorShown.width(), menu.x + drawn.width()) - left,
                             std::max(editorShown.height(), menu.y + drawn.height()) - top);
        place(canvas, editorShown, -left, -top);
        // Placed after the editor, so the menu covers it where they overlap.
        place(canvas, drawn, menu.x - left, menu.y - top);
        return canvas;
    });
}

// Tries positions row by row from the top left and reports the first match; x and y stay untouched
// when there is none. A part larger than the whole in either direction gives no position to try,
// hence false.
bool containsExactly(const gui::CSurface& whole, const gui::CSurface& part, int* x, int* y) {
    const std::size_t rowBytes = static_cast<std::size_t>(part.width()) * sizeof(std::uint32_t);
    for (int top = 0; top + part.height() <= whole.height(); ++top)
        for (int left = 0; left + part.width() <= whole.width(); ++left) {
            int row = 0;
            while (row < part.height() &&
                   std::memcmp(whole.row(top + row) + left, part.row(row), rowBytes) == 0)
                ++row;
            if (row == part.height()) {
                if (x)
                    *x = left;
                if (y)
                    *y = top;
                return true;
            }
        }
    return false;
}

} // namespace quillora::readme
