// How the X11 pop-up menu looks, drawn with the kit's renderer and embedded
// font into a surface of the layout's size: the whole menu, or single items
// again when the highlight moves. No X here, so tests can draw it offscreen.
// May call: gui (surface, renderer), MenuLayout.
#pragma once

#include "gui/CSurface.h"
#include "gui/PlatformWindow.h"
#include "platform/x11/MenuLayout.h"

#include <string>
#include <vector>

namespace platform {

// Width in whole pixels of a title in the menu's font.
int menuTextWidth(const std::string& title);

class MenuPainter {
public:
    MenuPainter(const std::vector<gui::PlatformMenuItem>& items, const MenuLayout& layout,
                const MenuMetrics& metrics)
        : items_(items), layout_(layout), metrics_(metrics) {}

    // `target` has the layout's size; `highlighted` is an item index or -1.
    void paintAll(gui::CSurface& target, int highlighted) const;
    // Paints only the item's rectangle, which it answers.
    gui::PlatformRect paintItem(gui::CSurface& target, int index, bool lit) const;

private:
    const std::vector<gui::PlatformMenuItem>& items_;
    const MenuLayout& layout_;
    const MenuMetrics& metrics_;
};

} // namespace platform
