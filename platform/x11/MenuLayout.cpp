/*
 * Places menu items once, in the constructor, and answers pointer and keyboard questions from the
 * stored rectangles. The first pass stacks items and finds each column's width; the second gives
 * items their left and right edges, which depend on the widths of all columns before them. Items,
 * rectangles and column numbers share one index, and choosable is the common test that keeps
 * separators from being picked.
 */
#include "platform/x11/MenuLayout.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

MenuLayout::MenuLayout(const std::vector<gui::PlatformMenuItem>& items, const MenuMetrics& metrics,
                       const std::function<int(const std::string&)>& textWidth)
    : items_(items), rects_(items.size()), column_(items.size()) {
    // First pass: columns and heights; second: widths, once each column is known.
    std::vector<int> columnWidth;
    int column = -1, y = 0, tallest = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The first item opens column 0 with or without a break mark; each later break starts
        // again at the top.
        if (column < 0 || (items_[i].columnBreak && i > 0)) {
            ++column;
            columnWidth.push_back(metrics.minimumColumnWidth);
            y = metrics.border;
        }
        int h = items_[i].separator ? metrics.separatorHeight : metrics.itemHeight;
        rects_[i] = {0, y, 0, y + h};
        column_[i] = column;
        y += h;
        tallest = std::max(tallest, y);
        // Separators add height but don't widen the column.
        if (!items_[i].separator)
            columnWidth[column] =
                std::max(columnWidth[column],
                         metrics.textPadding + textWidth(items_[i].title) + metrics.rightPadding);
    }
    int x = metrics.border;
    for (int width : columnWidth) {
        columnLeft_.push_back(x);
        // With border 1 and widths 60 and 80, the columns start at 1 and 62 and x ends at 143.
        x += width + 1; // one pixel for the line between columns
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        rects_[i].left = columnLeft_[column_[i]];
        rects_[i].right = rects_[i].left + columnWidth[column_[i]];
    }
    // Takes back the line pixel after the last column and adds the right border. tallest already
    // includes the top border, so the height adds only the lower one. An empty menu gets the size
    // of one blank item.
    width_ = columnWidth.empty() ? 2 * metrics.border + metrics.minimumColumnWidth
                                 : x - 1 + metrics.border;
    height_ =
        columnWidth.empty() ? 2 * metrics.border + metrics.itemHeight : tallest + metrics.border;
}

bool MenuLayout::choosable(int index) const {
    return index >= 0 && index < static_cast<int>(items_.size()) && !items_[index].separator;
}

int MenuLayout::hitTest(int x, int y) const {
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        const gui::PlatformRect& r = rects_[i];
        // Right and bottom edges are exclusive, so a point on a shared edge belongs to one item
        // only.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return choosable(static_cast<int>(i)) ? static_cast<int>(i) : -1;
    }
    return -1;
}

int MenuLayout::step(int index, int direction) const {
    int count = static_cast<int>(items_.size());
    if (count == 0)
        return -1;
    // Starts just outside the list: with 5 items, down from -1 tries 0 first and up tries 4.
    int i = index < 0 ? (direction > 0 ? -1 : count) : index;
    for (int tried = 0; tried < count; ++tried) {
        // Adding count keeps the remainder from going negative. The starting item is tried last,
        // so a lone choosable item yields itself.
        i = (i + direction + count) % count;
        if (choosable(i))
            return i;
    }
    return -1;
}

int MenuLayout::stepColumn(int index, int direction) const {
    if (!choosable(index) || columnCount() < 2)
        return index;
    // Wraps around: left from column 0 of 3 gives (0 - 1 + 3) % 3 = 2.
    int target = (column_[index] + direction + columnCount()) % columnCount();
    int middle = (rects_[index].top + rects_[index].bottom) / 2;
    int best = -1, bestDistance = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (column_[i] != target || !choosable(static_cast<int>(i)))
            continue;
        int distance = std::abs((rects_[i].top + rects_[i].bottom) / 2 - middle);
        // On equal distance the earlier item wins.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    // A column with nothing choosable leaves the highlight where it was.
    return best < 0 ? index : best;
}

} // namespace platform
