/*
 * Simulates a native window in memory: scripted input goes to the event sink, and presented areas
 * are copied into a pixel buffer. Menus and text edits are held open by their stored completion
 * callback, whose presence is the open state. Each callback is taken out of its member before it
 * runs, so it is called once and may open a successor. Gestures of several events watch a shared
 * flag, because a handler may destroy the window midway.
 */
#include "platform/headless/HeadlessWindow.h"

#include "gui/Utf8.h"

#include <algorithm>
#include <utility>

namespace headless {

namespace {
// Right and bottom edges are exclusive: a box from 10 to 20 contains 10 but not 20.
bool inside(const gui::PlatformRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
} // namespace

// `w` and `h` are declared before `pixels`, so the buffer is sized from the clamped values, and a
// negative size gives an empty screen.
HeadlessWindow::HeadlessWindow(int width, int height, gui::PlatformEventSink& s, HeadlessParent* p)
    : w(std::max(width, 0)), h(std::max(height, 0)), sink(s), parent(p),
      pixels(static_cast<std::size_t>(w) * h, 0) {
    if (parent)
        parent->window = this;
}

HeadlessWindow::~HeadlessWindow() {
    *alive = false;
    // Another window may have registered with the same parent since; its pointer must stay.
    if (parent && parent->window == this)
        parent->window = nullptr;
}

std::uint32_t HeadlessWindow::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    return pixels[static_cast<std::size_t>(y) * w + x];
}

void HeadlessWindow::pumpEvents() {
    // Emptying the member first lets the events queue a new batch for a later pump without it
    // being lost or run now.
    if (auto events = std::exchange(pumped, nullptr))
        events();
}

void HeadlessWindow::present(const gui::PixelSurface& s, const gui::PlatformRect& area) {
    // Copies just the part inside both the window and the surface, as either may be smaller than
    // the area. The log below keeps the area as requested, unclipped.
    const int left = std::max({area.left, 0}), top = std::max(area.top, 0);
    const int right = std::min({area.right, w, s.width}),
              bottom = std::min({area.bottom, h, s.height});
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            pixels[static_cast<std::size_t>(y) * w + x] =
                s.pixels[static_cast<std::size_t>(y) * s.stride + x];
    presentLog.push_back(area);
}

void HeadlessWindow::mouseDown(int x, int y, int buttons) {
    if (menuDone) { // a real menu takes this press to close itself
        chooseMenuItem(-1);
        return;
    }
    if (editDone) {
        if (currentEdit && inside(currentEdit->area, x, y))
            return; // the press lands in the edit box, not in the frame
        // Commits the typed text before the frame sees the press, so its handler works with the
        // updated value.
        loseFocus();
    }
    sink.onMouseDown(x, y, buttons);
}

void HeadlessWindow::mouseMove(int x, int y, int buttons) {
    sink.onMouseMoved(x, y, buttons);
}

void HeadlessWindow::mouseUp(int x, int y, int buttons) {
    sink.onMouseUp(x, y, buttons);
}

void HeadlessWindow::click(int x, int y, int buttons) {
    // A copy of the shared flag outlives the window, so it can still be read after the press
    // destroyed it.
    const std::shared_ptr<bool> stillOpen = alive;
    mouseDown(x, y, buttons);
    if (*stillOpen) // the press may have closed the editor, and this window with it
        mouseUp(x, y, buttons);
}

void HeadlessWindow::drag(int x0, int y0, int x1, int y1, int buttons, int steps) {
    const std::shared_ptr<bool> stillOpen = alive;
    mouseDown(x0, y0, buttons);
    // At least one move is sent, and it ends on the target. Integer division rounds the others: 0
    // to 10 in 4 steps visits 2, 5, 7 and 10.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps && *stillOpen; ++i)
        mouseMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, buttons);
    if (*stillOpen)
        mouseUp(x1, y1, buttons);
}

bool HeadlessWindow::wheel(int x, int y, float distance, int buttons) {
    return sink.onMouseWheel(x, y, distance, buttons);
}

bool HeadlessWindow::keyDown(int virtualKey, int mods, int character) {
    return sink.onKeyDown({character, virtualKey, mods});
}

bool HeadlessWindow::keyUp(int virtualKey, int mods, int character) {
    return sink.onKeyUp({character, virtualKey, mods});
}

void HeadlessWindow::expose(const gui::PlatformRect& area) {
    sink.onExpose(area);
}

void HeadlessWindow::popupMenu(const std::vector<gui::PlatformMenuItem>& items, int x, int y,
                               std::function<void(int)> done) {
    menuLog.push_back({items, x, y});
    if (menuDone) { // only one menu at a time: the new one is refused
        // The refused caller still gets its answer, as a cancellation; the open menu's callback is
        // untouched.
        done(-1);
        return;
    }
    menuDone = std::move(done);
    // A queued answer is used up at once, so `done` runs before popupMenu() returns.
    if (!menuAnswers.empty()) {
        const int answer = menuAnswers.front();
        menuAnswers.pop_front();
        chooseMenuItem(answer);
    }
}

void HeadlessWindow::chooseMenuItem(int index) {
    if (!menuDone)
        return;
    const auto& items = menuLog.back().items;
    // Separators cannot be chosen; a real menu stays open, the script gives up.
    if (index < 0 || index >= static_cast<int>(items.size()) ||
        items[static_cast<std::size_t>(index)].separator)
        index = -1;
    auto done = std::exchange(menuDone, nullptr);
    done(index);
}

void HeadlessWindow::beginTextEdit(const gui::PlatformRect& area, const std::string& text,
                                   const gui::PlatformTextEditStyle& style,
                                   std::function<void(const std::string&)> done) {
    // An edit still open is committed with its typed text before its state is overwritten.
    if (editDone)
        finishEdit(editing);
    currentEdit = TextEditRecord{area, text, style};
    editLog.push_back(*currentEdit);
    editing = editOriginal = text;
    editAllSelected = true;
    editDone = std::move(done);
}

void HeadlessWindow::type(const std::string& utf8) {
    if (!editDone)
        return;
    if (editAllSelected)
        editing.clear();
    editAllSelected = false;
    const int limit = currentEdit ? currentEdit->style.maxCharacters : 255;
    for (std::size_t i = 0; i < utf8.size();) {
        // The limit counts characters, not bytes, and is tested before each one, so a multi-byte
        // character is added whole or not at all.
        if (static_cast<int>(gui::countCharacters(editing)) >= limit)
            break;
        const std::size_t next = gui::nextCharacter(utf8, i);
        editing.append(utf8, i, next - i);
        i = next;
    }
}

void HeadlessWindow::pressEnter() {
    if (editDone)
        finishEdit(editing);
}

void HeadlessWindow::pressEscape() {
    if (editDone)
        finishEdit(editOriginal);
}

// Enter and lost focus pass the typed text, Escape the original.
void HeadlessWindow::finishEdit(const std::string& result) {
    auto done = std::exchange(editDone, nullptr);
    currentEdit.reset();
    // `result` refers to a member that a new edit started by the callback would overwrite, so the
    // callback gets a copy.
    const std::string text = result;
    done(text);
}

} // namespace headless
