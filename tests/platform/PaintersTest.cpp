// The X11 menu and inline editor drawn offscreen with the kit's renderer: the
// editor's text at rest sits where the kit's own field draws it, selection and
// caret land where they belong, and the menu's partial redraws leave exactly
// what a whole drawing gives.
#include "gui/CDrawContext.h"
#include "gui/CTextEdit.h"
#include "platform/ProgramMenu.h"
#include "platform/x11/LineEditPainter.h"
#include "platform/x11/MenuPainter.h"
#include "platform/x11/TextWidth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using gui::CColor;
using gui::CSurface;
using platform::LineEdit;
using platform::LineEditPainter;

constexpr int kW = 172, kH = 16; // the editor's name field
constexpr CColor kGreen{135, 173, 52, 255};
constexpr CColor kSelection{51, 120, 215, 255};

gui::PlatformTextEditStyle fieldStyle(bool centred) {
    gui::PlatformTextEditStyle style;
    style.fontColour = {0, 0, 0, 255};
    style.backColour = {kGreen.red, kGreen.green, kGreen.blue, 255};
    style.centred = centred;
    return style;
}

// The kit's text field at rest, drawn at the origin of a surface of its size.
CSurface kitField(const std::string& text, bool centred) {
    CSurface out(kW, kH);
    gui::CTextEdit field(gui::CRect(0, 0, kW, kH), nullptr, 102, text);
    field.setBackColor(kGreen);
    field.setFrameColor(kGreen);
    field.setFontColor({0, 0, 0, 255});
    field.setHoriAlign(centred ? gui::kCenterText : gui::kLeftText);
    gui::CDrawContext context(out);
    field.draw(context);
    return out;
}

// Whether columns [from, to) hold white text on the selection colour.
bool hasLightInk(const CSurface& s, int from, int to) {
    for (int x = from; x < to; ++x)
        for (int y = 0; y < s.height(); ++y)
            if (s.getPixel(x, y).red > 200)
                return true;
    return false;
}

TEST(LineEditPainter, DrawsTheTextAtRestExactlyWhereTheKitsFieldDoesIt) {
    for (bool centred : {false, true})
        for (const std::string text : {"Init Piano", "\xc3\xbcRhode & Tines", "", "Wa"}) {
            LineEdit edit(text); // caret at the end, nothing selected
            CSurface painted(kW, kH);
            LineEditPainter(kW, kH, fieldStyle(centred)).paint(painted, edit, false);
            EXPECT_EQ(painted.pixels(), kitField(text, centred).pixels())
                << text << (centred ? " centred" : " left");
        }
}

TEST(LineEditPainter, ShowsTheSelectionInItsOwnColoursAndTheCaretAtItsOffset) {
    LineEdit edit("Init Piano");
    edit.selectAll();
    CSurface selected(kW, kH);
    LineEditPainter painter(kW, kH, fieldStyle(false));
    painter.paint(selected, edit, true);
    EXPECT_EQ(selected.getPixel(1, 0), kSelection);
    EXPECT_TRUE(hasLightInk(selected, 0, 8));             // the "In" in white
    EXPECT_EQ(selected.getPixel(kW - 1, kH / 2), kGreen); // beyond the text
    // Without a selection the caret is a column of the font colour after "Init".
    edit.setCaret(4, false);
    CSurface caret(kW, kH), none(kW, kH);
    painter.paint(caret, edit, true);
    painter.paint(none, edit, false);
    int changed = -1;
    for (int x = 0; x < kW && changed < 0; ++x)
        for (int y = 0; y < kH; ++y)
            if (caret.getPixel(x, y) != none.getPixel(x, y)) {
                changed = x;
                break;
            }
    EXPECT_EQ(changed,
              static_cast<int>(std::lround(platform::textWidth(gui::kNormalFont, "Init"))));
    EXPECT_EQ(painter.offsetAt(edit, changed), 4u);
}

TEST(LineEditPainter, ScrollsALongTextToKeepTheCaretInTheBox) {
    LineEdit edit(std::string(60, 'W')); // far wider than the box, caret at the end
    LineEditPainter painter(kW, kH, fieldStyle(false));
    CSurface s(kW, kH);
    painter.paint(s, edit, true);
    EXPECT_EQ(painter.offsetAt(edit, kW - 1), 60u); // the end is in view
    EXPECT_GT(painter.offsetAt(edit, 0), 40u);      // the start scrolled out
    edit.moveHome(false);
    painter.paint(s, edit, true);
    EXPECT_EQ(painter.offsetAt(edit, 0), 0u);
}

TEST(MenuPainter, RedrawsTheItemsAHighlightMovesOverExactlyAsAWholeDrawing) {
    const std::vector<gui::PlatformMenuItem> items = test::programMenu();
    platform::MenuMetrics metrics;
    platform::MenuLayout layout(items, metrics, platform::menuTextWidth);
    platform::MenuPainter painter(items, layout, metrics);
    CSurface moved(layout.width(), layout.height()), whole(layout.width(), layout.height());
    painter.paintAll(moved, 6);
    painter.paintItem(moved, 6, false);
    painter.paintItem(moved, 30, true);
    painter.paintAll(whole, 30);
    EXPECT_EQ(moved.pixels(), whole.pixels());
    const gui::PlatformRect& lit = layout.itemRect(30);
    EXPECT_EQ(whole.getPixel(lit.left, lit.top), kSelection);
    EXPECT_TRUE(
        hasLightInk(whole, lit.left + metrics.textPadding, lit.left + metrics.textPadding + 8));
    // A separator is never lit.
    painter.paintItem(moved, 4, true);
    const gui::PlatformRect& line = layout.itemRect(4);
    EXPECT_NE(moved.getPixel(line.left, line.top), kSelection);
}

TEST(MenuPainter, MeasuresTitlesWithTheKitsFontOfArialsMetrics) {
    EXPECT_EQ(platform::menuTextWidth("Hardness"), 52); // 51.35 px at 12 px
    EXPECT_EQ(platform::menuTextWidth(""), 0);
}

} // namespace
