// The whole contract between the portable UI kit and a window system. The kit
// draws into an RGBA surface and asks the platform to show parts of it; the
// platform turns its native input into the calls of PlatformEventSink. Only
// platform/{win32,x11,headless} implement this header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

struct PlatformRect {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom one past the last pixel
};

// Straight (not premultiplied) 8-bit RGBA, rows top to bottom, stride in pixels.
struct PixelSurface {
    const std::uint32_t* pixels = nullptr; // 0xAABBGGRR in memory order R, G, B, A
    int width = 0, height = 0, stride = 0;
};

// Mouse button and modifier bits, as the kit reports them to controls.
enum MouseBits : int {
    kLButton = 2,
    kMButton = 4,
    kRButton = 8,
    kShift = 16,
    kControl = 32,
    kAlt = 64,
    kDoubleClick = 128,
};

struct PlatformKey {
    int character = 0;    // Unicode code point, 0 for none
    int virtualKey = 0;   // VKEY_* numbering of the plug-in interface, 0 for none
    int modifiers = 0;    // MODIFIER_* bits of the plug-in interface
};

class PlatformEventSink {
public:
    virtual ~PlatformEventSink() = default;
    virtual void onMouseDown(int x, int y, int buttons) = 0;
    virtual void onMouseMoved(int x, int y, int buttons) = 0;
    virtual void onMouseUp(int x, int y, int buttons) = 0;
    virtual bool onMouseWheel(int x, int y, float distance, int buttons) = 0;
    virtual bool onKeyDown(const PlatformKey& key) = 0;
    virtual bool onKeyUp(const PlatformKey& key) = 0;
    // The window needs the given area shown again (exposed, uncovered).
    virtual void onExpose(const PlatformRect& area) = 0;
};

struct PlatformMenuItem {
    std::string title;     // UTF-8
    bool separator = false;
    bool checked = false;
    bool columnBreak = false; // this item starts a new column
};

struct PlatformTextEditStyle {
    std::uint32_t fontColour = 0, backColour = 0;
    int fontHeight = 12;
};

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;
    // Shows `area` of the surface at the same place in the window.
    virtual void present(const PixelSurface& surface, const PlatformRect& area) = 0;
    // Handles pending native events (the host's idle call on Linux).
    virtual void pumpEvents() = 0;
    virtual void setMouseCapture(bool captured) = 0;
    virtual int currentModifiers() const = 0; // MouseBits modifier part
    // Modal: answers the chosen item's index, or -1 when closed without a choice.
    // (x, y) is the menu's top-left corner in window coordinates.
    virtual int popupMenu(const std::vector<PlatformMenuItem>& items, int x, int y) = 0;
    // Opens a single-line editor over `area` holding `text` (all selected);
    // `done` receives the final UTF-8 text when editing ends (Enter, focus lost).
    virtual void beginTextEdit(const PlatformRect& area, const std::string& text,
                               const PlatformTextEditStyle& style,
                               std::function<void(const std::string&)> done) = 0;
    virtual void endTextEdit() = 0;
    // Native handle of the window (HWND or X11 Window id), for dialogs.
    virtual void* nativeHandle() const = 0;
};

// Creates the frame's window as a child of the host's `parent` (HWND, or X11
// Window id in the pointer value). Null when that is not possible.
std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, int width, int height,
                                                     PlatformEventSink& sink);

// Embedded resource by name, case-insensitive ("KNOB", "background"); empty when absent.
std::span<const std::uint8_t> findResource(std::string_view name);

} // namespace gui
