// Geometry of the X11 pop-up menu: items stacked in columns that start where
// the kit marked a column break, each column as wide as its widest title.
// Also answers hit tests and keyboard moves. No drawing here.
// May call: gui/PlatformWindow.h.
#pragma once

#include "gui/PlatformWindow.h"

#include <functional>
#include <vector>

namespace platform {

struct MenuMetrics {
    int itemHeight = 18;
    int separatorHeight = 7;
    int textPadding = 20; // left of the text (room for the check mark)
    int rightPadding = 16;
    int border = 1;
    int minimumColumnWidth = 60;
};

class MenuLayout {
public:
    MenuLayout(const std::vector<gui::PlatformMenuItem>& items, const MenuMetrics& metrics,
               const std::function<int(const std::string&)>& textWidth);

    int width() const { return width_; }
    int height() const { return height_; }
    int columnCount() const { return static_cast<int>(columnLeft_.size()); }
    const gui::PlatformRect& itemRect(int index) const { return rects_[index]; }
    int columnOf(int index) const { return column_[index]; }
    int columnLeft(int column) const { return columnLeft_[column]; }

    // Index of the choosable item under (x, y) in menu coordinates, or -1.
    int hitTest(int x, int y) const;
    bool choosable(int index) const;
    // Next choosable item up (-1) or down (+1) from `index`, wrapping; -1 for none.
    // From -1 it starts at the first (down) or last (up) item.
    int step(int index, int direction) const;
    // The choosable item nearest in height in the column left (-1) or right (+1).
    int stepColumn(int index, int direction) const;

private:
    std::vector<gui::PlatformMenuItem> items_;
    std::vector<gui::PlatformRect> rects_;
    std::vector<int> column_;
    std::vector<int> columnLeft_;
    int width_ = 0, height_ = 0;
};

} // namespace platform
