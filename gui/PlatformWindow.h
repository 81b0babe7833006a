// The whole contract between the portable UI kit and a window system. The kit
// draws into an RGBA surface and asks the platform to show parts of it; the
// platform turns its native input into the calls of PlatformEventSink. Only
// platform/{win32,x11,headless} implement this header.
//
// Coordinates are window pixels, origin top left, equal to the frame's own
// coordinates. Everything here runs on the thread that created the window (the
// host's user-interface thread); no call may be made from another thread.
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
// The frame's surface is always opaque (alpha 255).
struct PixelSurface {
    const std::uint32_t* pixels = nullptr; // 0xAABBGGRR, i.e. bytes R, G, B, A in memory
    int width = 0, height = 0, stride = 0;
};

struct PlatformColour {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

// Mouse button and modifier bits, as the kit reports them to controls. A plain
// left click is exactly kLButton; modifiers held at the time are added.
enum MouseBits : int {
    kLButton = 2,
    kMButton = 4,
    kRButton = 8,
    kShift = 16,
    kControl = 32,
    kAlt = 64,
    kDoubleClick = 128, // set on the second press of a double click, if the platform knows
};

struct PlatformKey {
    int character = 0;  // Unicode code point, 0 for none
    int virtualKey = 0; // VKEY_* numbering of the plug-in interface, 0 for none
    int modifiers = 0;  // MODIFIER_* bits of the plug-in interface (shift 1, alt 2, ctrl 4)
};

// Implemented by the kit's frame. `buttons` carries MouseBits: on down and up the
// button that changed plus modifiers, on move the buttons held plus modifiers.
class PlatformEventSink {
public:
    virtual ~PlatformEventSink() = default;
    virtual void onMouseDown(int x, int y, int buttons) = 0;
    virtual void onMouseMoved(int x, int y, int buttons) = 0;
    virtual void onMouseUp(int x, int y, int buttons) = 0;
    // distance: +1 per notch away from the user (up), -1 towards; fractions allowed.
    virtual bool onMouseWheel(int x, int y, float distance, int buttons) = 0;
    virtual bool onKeyDown(const PlatformKey& key) = 0;
    virtual bool onKeyUp(const PlatformKey& key) = 0;
    // The window needs the given area shown again (exposed, uncovered). The sink
    // answers by calling present() for it, possibly from inside this call.
    virtual void onExpose(const PlatformRect& area) = 0;
};

struct PlatformMenuItem {
    std::string title; // UTF-8, shown as it is (no prefixes, no mnemonics)
    bool separator = false;
    bool checked = false;
    bool columnBreak = false; // this item starts a new column
};

struct PlatformTextEditStyle {
    PlatformColour fontColour{0, 0, 0, 255};
    PlatformColour backColour{255, 255, 255, 255};
    int fontHeight = 12; // pixels, Arial (Liberation Sans) plain
    bool centred = false;
    int maxCharacters = 255;
};

class PlatformWindow {
public:
    // Destroying the window ends an open menu or text edit WITHOUT calling its
    // `done`: the views it would reach may already be gone.
    virtual ~PlatformWindow() = default;
    // Shows `area` of the surface at the same place in the window. May copy at
    // once or remember the area and copy when the system asks for paint.
    virtual void present(const PixelSurface& surface, const PlatformRect& area) = 0;
    // Handles pending native events (the host's idle call on Linux; a no-op
    // where the system delivers events by itself).
    virtual void pumpEvents() = 0;
    // Between mouse down and up of a drag: keep sending moves and the up even
    // when the pointer leaves the window.
    virtual void setMouseCapture(bool captured) = 0;
    virtual int currentModifiers() const = 0; // kShift | kControl | kAlt as held now
    // Opens a pop-up menu with its top-left corner at (x, y). `done` is called
    // exactly once: with the chosen item's index (counted from 0, separators
    // included) or -1 when closed without a choice. It may be called before
    // popupMenu returns (a modal native menu) or later, from pumpEvents or
    // another event of this window.
    virtual void popupMenu(const std::vector<PlatformMenuItem>& items, int x, int y,
                           std::function<void(int)> done) = 0;
    // Opens a single-line editor over `area` holding `text` (UTF-8), all of it
    // selected, input limited to style.maxCharacters. `done` is called exactly
    // once with the final UTF-8 text when editing ends: Enter, or the editor
    // losing the keyboard focus; Escape may end it with the original text.
    virtual void beginTextEdit(const PlatformRect& area, const std::string& text,
                               const PlatformTextEditStyle& style,
                               std::function<void(const std::string&)> done) = 0;
    // Ends an open text edit as Enter would, calling its `done` before returning.
    // Does nothing when no edit is open.
    virtual void endTextEdit() = 0;
    // Native handle of the window (HWND or X11 Window id), for dialogs.
    virtual void* nativeHandle() const = 0;
};

// Creates the frame's window as a child of the host's `parent` (HWND, or X11
// Window id in the pointer value; the headless back-end takes a pointer to its
// own parent record). Null when that is not possible; the frame then works
// offscreen and menus and text edits end at once.
std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, int width, int height,
                                                     PlatformEventSink& sink);

// Embedded resource by name, case-insensitive ("KNOB", "background"); empty when absent.
std::span<const std::uint8_t> findResource(std::string_view name);

} // namespace gui
