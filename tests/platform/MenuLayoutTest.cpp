/*
 * Checks the menu's geometry and keyboard stepping from plain item lists, with no window or font.
 * Most tests share one program menu of 104 items and a fixed-width text measure, so positions can
 * be worked out by hand from MenuMetrics. An index of -1 stands for no item, both as a starting
 * point for step and as a result.
 */
#include "platform/x11/MenuLayout.h"

#include <gtest/gtest.h>

namespace {

using gui::PlatformMenuItem;
using platform::MenuLayout;
using platform::MenuMetrics;

// The program menu: three commands, a separator, then programs, columns of 26.
std::vector<PlatformMenuItem> programMenu() {
    std::vector<PlatformMenuItem> items;
    for (int i = 0; i < 104; ++i) {
        PlatformMenuItem item;
        item.title = "Entry ";
        item.title += std::to_string(i);
        // The separator sits at index 3, and the breaks give four columns of 26: 0 to 25, 26 to
        // 51, 52 to 77 and 78 to 103.
        item.separator = i == 3;
        item.columnBreak = i == 26 || i == 52 || i == 78;
        items.push_back(item);
    }
    return items;
}

// Stands in for font measurement at 6 pixels a byte, so expected widths don't depend on installed
// fonts.
int charWidth(const std::string& s) {
    return static_cast<int>(s.size()) * 6;
}

TEST(MenuLayout, StartsAColumnAtEachBreakAndStacksItemsInIt) {
    MenuMetrics m;
    MenuLayout layout(programMenu(), m, charWidth);
    // Stops the test on a wrong count, as the checks below rely on four columns.
    ASSERT_EQ(layout.columnCount(), 4);
    EXPECT_EQ(layout.columnOf(25), 0);
    EXPECT_EQ(layout.columnOf(26), 1);
    EXPECT_EQ(layout.columnOf(103), 3);
    EXPECT_EQ(layout.itemRect(26).top, m.border);
    // Three full items and the thinner separator lie above item 4.
    EXPECT_EQ(layout.itemRect(4).top, m.border + 3 * m.itemHeight + m.separatorHeight);
    // Columns may touch but must not overlap.
    EXPECT_GT(layout.itemRect(26).left, layout.itemRect(25).right - 1);
    // Columns of 26 full items are the tallest.
    EXPECT_EQ(layout.height(), 2 * m.border + 26 * m.itemHeight);
    EXPECT_EQ(layout.width(), layout.itemRect(103).right + m.border);
}

TEST(MenuLayout, MakesEachColumnAsWideAsItsWidestTitle) {
    std::vector<PlatformMenuItem> items{
        {"Save Bank...", false, false, false},
        {std::string(40, 'W'), false, false, true},
        {"x", false, false, false},
    };
    MenuMetrics m;
    MenuLayout layout(items, m, charWidth);
    // The first column is sized by its own title alone, 12 characters or 72 pixels, untouched by
    // the wide one beside it.
    EXPECT_EQ(layout.itemRect(0).right - layout.itemRect(0).left,
              m.textPadding + charWidth(items[0].title) + m.rightPadding);
    EXPECT_EQ(layout.itemRect(1).right - layout.itemRect(1).left,
              m.textPadding + 240 + m.rightPadding);
    // "x" shares the second column with the 40-letter title, so it gets that full width, not its
    // own 6 pixels.
    EXPECT_EQ(layout.itemRect(2).right - layout.itemRect(2).left,
              layout.itemRect(1).right - layout.itemRect(1).left);
}

TEST(MenuLayout, HitsOnlyChoosableItems) {
    MenuLayout layout(programMenu(), MenuMetrics{}, charWidth);
    const gui::PlatformRect& r = layout.itemRect(30);
    EXPECT_EQ(layout.hitTest(r.left + 1, r.top + 1), 30);
    const gui::PlatformRect& separator = layout.itemRect(3);
    // The point lies within the separator's rectangle, yet the answer is the same as outside the
    // menu.
    EXPECT_EQ(layout.hitTest(separator.left + 5, separator.top + 2), -1);
    EXPECT_EQ(layout.hitTest(-1, 5), -1);
    EXPECT_EQ(layout.hitTest(5, layout.height() + 3), -1);
}

TEST(MenuLayout, StepsOverSeparatorsAndBetweenColumns) {
    MenuLayout layout(programMenu(), MenuMetrics{}, charWidth);
    // With nothing highlighted, stepping forward enters at the first item and stepping back at the
    // last.
    EXPECT_EQ(layout.step(-1, 1), 0);
    EXPECT_EQ(layout.step(-1, -1), 103);
    // Items 2 and 4 are neighbours for the keyboard in both directions, since 3 is the separator.
    EXPECT_EQ(layout.step(2, 1), 4);
    EXPECT_EQ(layout.step(4, -1), 2);
    EXPECT_EQ(layout.step(103, 1), 0);
    // Items 0, 26 and 78 each head a column, so a column step keeps the row.
    EXPECT_EQ(layout.stepColumn(0, 1), 26);
    EXPECT_EQ(layout.stepColumn(26, -1), 0);
    EXPECT_EQ(layout.stepColumn(0, -1), 78); // wraps to the last column
}

TEST(MenuLayout, GivesAnEmptyMenuASmallBox) {
    MenuLayout layout({}, MenuMetrics{}, charWidth);
    EXPECT_EQ(layout.columnCount(), 0);
    EXPECT_GT(layout.width(), 0);
    EXPECT_GT(layout.height(), 0);
    // With no items there is nothing to step to, so the search has to end and report -1.
    EXPECT_EQ(layout.step(-1, 1), -1);
}

} // namespace
