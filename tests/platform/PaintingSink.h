// Stands in for the kit's frame in the back-end tests: an RGBA surface with a
// test pattern that mouse input paints on, and a record of every event.
#pragma once

#include "gui/PlatformWindow.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace test {

constexpr int kWidth = 856, kHeight = 328;

// A recorded mouse call; distance stays 0 except for wheel events.
struct MouseEvent {
    char kind; // 'd'own, 'm'ove, 'u'p, 'w'heel
    int x, y, buttons;
    float distance = 0;
};

// Mouse handlers record the call first and then, where they paint, change pixels and present the
// changed area at once. Exposed areas are presented from the same pixels, so these hold what the
// window is expected to show. Without a window set, events are still recorded and painted, just
// not presented.
class PaintingSink : public gui::PlatformEventSink {
public:
    PaintingSink() : pixels(static_cast<std::size_t>(kWidth) * kHeight) {
        // Derives each opaque pixel from its position, so shifted or swapped output differs from
        // the original. At x = 300, y = 5 the low bytes are 0x2c, 0x05 and 0x29, giving
        // 0xff29052c.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[y * kWidth + x] =
                    0xff000000u | (x & 0xff) | ((y & 0xff) << 8) | (((x ^ y) & 0xff) << 16);
    }
    void onMouseDown(int x, int y, int buttons) override {
        mouse.push_back({'d', x, y, buttons});
        paint(x, y, 4, 0xff0000ffu);
    }
    void onMouseMoved(int x, int y, int buttons) override {
        mouse.push_back({'m', x, y, buttons});
        // Moves leave a trail only while the left button is down; other moves are just recorded.
        if (buttons & gui::kLButton)
            paint(x, y, 1, 0xff00ff00u);
    }
    void onMouseUp(int x, int y, int buttons) override {
        mouse.push_back({'u', x, y, buttons});
        paint(x, y, 4, 0xffff0000u);
    }
    bool onMouseWheel(int x, int y, float distance, int buttons) override {
        mouse.push_back({'w', x, y, buttons, distance});
        return true;
    }
    bool onKeyDown(const gui::PlatformKey& key) override {
        keysDown.push_back(key);
        return usesKeys;
    }
    bool onKeyUp(const gui::PlatformKey& key) override {
        keysUp.push_back(key);
        return usesKeys;
    }
    void onExpose(const gui::PlatformRect& area) override {
        // Counted before the window check, so exposes rises even when nothing can be presented.
        ++exposes;
        if (window)
            window->present(surface(), area);
    }
    // Points into pixels without copying, so the result is valid only until that vector is
    // resized.
    gui::PixelSurface surface() const { return {pixels.data(), kWidth, kHeight, kWidth}; }

    void paint(int cx, int cy, int radius, std::uint32_t colour) {
        // Right and bottom are exclusive, hence the + 1: radius 4 gives a 9 by 9 block. Near an
        // edge it is clipped, so at (2, 2) it covers 0 to 6 both ways.
        gui::PlatformRect r{std::max(cx - radius, 0), std::max(cy - radius, 0),
                            std::min(cx + radius + 1, kWidth), std::min(cy + radius + 1, kHeight)};
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels[y * kWidth + x] = colour;
        // A point far enough outside leaves an empty rectangle, which paints nothing and must not
        // be presented.
        if (window && r.left < r.right && r.top < r.bottom)
            window->present(surface(), r);
    }

    std::vector<std::uint32_t> pixels;
    std::vector<MouseEvent> mouse;
    std::vector<gui::PlatformKey> keysDown, keysUp;
    int exposes = 0;
    bool usesKeys = true; // what the sink answers for every key
    // Not owned: the test sets it, and it must outlive the events sent here or be reset to null.
    gui::PlatformWindow* window = nullptr;
};

} // namespace test
