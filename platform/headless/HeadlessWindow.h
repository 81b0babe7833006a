// An offscreen PlatformWindow for tests and screenshots: keeps what the frame
// presented as an RGBA "screen", takes scripted mouse, wheel and key events,
// and records pop-up menus and text edits, answering them from the script.
// It behaves as a real window would where that matters to the kit: a press
// outside an open text edit first ends the edit (the editor loses focus), a
// press while a menu is open only closes the menu.
#pragma once

#include "gui/PlatformWindow.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace headless {

class HeadlessWindow;

// Passed as the parent window to createPlatformWindow (and so to CFrame):
// receives the window that was created, for the test to drive.
struct HeadlessParent {
    HeadlessWindow* window = nullptr;
};

struct MenuRecord {
    std::vector<gui::PlatformMenuItem> items;
    int x = 0, y = 0;
};

struct TextEditRecord {
    gui::PlatformRect area;
    std::string text;
    gui::PlatformTextEditStyle style;
};

class HeadlessWindow : public gui::PlatformWindow {
public:
    HeadlessWindow(int width, int height, gui::PlatformEventSink& sink, HeadlessParent* parent);
    ~HeadlessWindow() override;

    // --- the script: input ---
    void mouseDown(int x, int y, int buttons);
    void mouseMove(int x, int y, int buttons);
    void mouseUp(int x, int y, int buttons);
    void click(int x, int y, int buttons = gui::kLButton);
    // Press at the start, `steps` moves on the straight line, release at the end.
    void drag(int x0, int y0, int x1, int y1, int buttons = gui::kLButton, int steps = 8);
    bool wheel(int x, int y, float distance, int buttons = 0);
    bool keyDown(int virtualKey, int modifiers = 0, int character = 0);
    bool keyUp(int virtualKey, int modifiers = 0, int character = 0);
    void expose(const gui::PlatformRect& area);
    void setModifiers(int modifierBits) { modifiers = modifierBits; }
    // Runs `events` at the next pump, as input delivered only there would be.
    void atNextPump(std::function<void()> events) { pumped = std::move(events); }

    // --- the script: menus ---
    // Answers the next menu as soon as it opens (index, or -1 for Escape).
    void answerNextMenu(int index) { menuAnswers.push_back(index); }
    bool isMenuOpen() const { return static_cast<bool>(menuDone); }
    // Chooses in (or, with -1, closes) the menu that is open.
    void chooseMenuItem(int index);
    const std::vector<MenuRecord>& menus() const { return menuLog; }

    // --- the script: text edits ---
    bool isTextEditOpen() const { return static_cast<bool>(editDone); }
    const std::string& editText() const { return editing; }
    // Typing replaces the selection (all of the text right after opening),
    // limited to the style's number of characters.
    void type(const std::string& utf8);
    void pressEnter();  // ends the edit with the typed text
    void pressEscape(); // ends it with the text it started with
    void loseFocus() { pressEnter(); }
    const std::vector<TextEditRecord>& textEdits() const { return editLog; }

    // --- what was shown ---
    int width() const { return w; }
    int height() const { return h; }
    const std::vector<std::uint32_t>& screen() const { return pixels; }
    std::uint32_t pixel(int x, int y) const;
    const std::vector<gui::PlatformRect>& presented() const { return presentLog; }
    void clearPresented() { presentLog.clear(); }
    bool isCaptured() const { return captured; }

    // --- PlatformWindow ---
    void present(const gui::PixelSurface& surface, const gui::PlatformRect& area) override;
    void pumpEvents() override;
    void setMouseCapture(bool c) override { captured = c; }
    int currentModifiers() const override { return modifiers; }
    void popupMenu(const std::vector<gui::PlatformMenuItem>& items, int x, int y,
                   std::function<void(int)> done) override;
    void beginTextEdit(const gui::PlatformRect& area, const std::string& text,
                       const gui::PlatformTextEditStyle& style,
                       std::function<void(const std::string&)> done) override;
    void endTextEdit() override { pressEnter(); }
    void* nativeHandle() const override { return const_cast<HeadlessWindow*>(this); }

private:
    void finishEdit(const std::string& result);

    int w, h;
    gui::PlatformEventSink& sink;
    HeadlessParent* parent;
    std::vector<std::uint32_t> pixels;
    std::vector<gui::PlatformRect> presentLog;
    bool captured = false;
    int modifiers = 0;

    std::function<void()> pumped;

    std::deque<int> menuAnswers;
    std::function<void(int)> menuDone;
    std::vector<MenuRecord> menuLog;

    std::function<void(const std::string&)> editDone;
    std::string editing, editOriginal;
    bool editAllSelected = false;
    std::optional<TextEditRecord> currentEdit;
    std::vector<TextEditRecord> editLog;
    // False once destroyed: a scripted gesture stops when its first event
    // closed the window.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace headless
