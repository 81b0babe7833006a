/*
 * Exercises the line editor's text, caret and selection without a window. Each test builds its own
 * LineEdit, drives it through a series of calls and checks the state in between, so the order of
 * steps within a test matters. Caret positions are expected as UTF-8 byte offsets, while moves,
 * deletions and the length limit go by whole characters.
 */
#include "platform/x11/LineEdit.h"

#include <gtest/gtest.h>

namespace {

using platform::LineEdit;

TEST(LineEdit, TypingReplacesTheWholeSelectedText) {
    LineEdit edit("Init Piano");
    edit.selectAll();
    EXPECT_EQ(edit.selectedText(), "Init Piano");
    edit.insert("Mk");
    EXPECT_EQ(edit.text(), "Mk");
    EXPECT_EQ(edit.caret(), 2u);
    EXPECT_FALSE(edit.hasSelection());
}

TEST(LineEdit, MovesAndDeletesByCharactersNotBytes) {
    LineEdit edit("a\xc3\xa9z"); // aéz, caret at the end
    // The caret now stands behind the two bytes of é, and one backspace has to remove both.
    edit.moveLeft(false);
    edit.backspace();
    EXPECT_EQ(edit.text(), "az");
    edit.moveHome(false);
    edit.deleteForward();
    EXPECT_EQ(edit.text(), "z");
    edit.moveRight(false);
    edit.moveRight(false); // stays at the end
    EXPECT_EQ(edit.caret(), 1u);
    edit.backspace();
    edit.backspace(); // nothing left to delete
    EXPECT_EQ(edit.text(), "");
}

TEST(LineEdit, ExtendsAndCollapsesTheSelection) {
    LineEdit edit("abcdef");
    edit.moveHome(false);
    edit.moveRight(true);
    edit.moveRight(true);
    EXPECT_EQ(edit.selectedText(), "ab");
    edit.moveRight(false); // collapses to the selection's end
    EXPECT_EQ(edit.caret(), 2u);
    EXPECT_FALSE(edit.hasSelection());
    // Selects "cdef" from caret 2, so a plain move left must land on 2, not on 5.
    edit.moveEnd(true);
    edit.moveLeft(false); // collapses to the start
    EXPECT_EQ(edit.caret(), 2u);
    edit.setCaret(4, false);
    // Extends backwards from 4, which stays the fixed end, so bytes 1 to 3 are selected.
    edit.setCaret(1, true);
    EXPECT_EQ(edit.selectedText(), "bcd");
    edit.insert("X");
    EXPECT_EQ(edit.text(), "aXef");
}

TEST(LineEdit, SnapsCaretPositionsInsideACharacterToItsStart) {
    LineEdit edit("\xe2\x82\xac\xe2\x82\xac"); // €€
    // Each € takes three bytes: offset 4 lies inside the second, which starts at 3, and 100 is cut
    // to the length, 6.
    edit.setCaret(4, false);
    EXPECT_EQ(edit.caret(), 3u);
    edit.setCaret(100, false);
    EXPECT_EQ(edit.caret(), 6u);
}

TEST(LineEdit, PastesOnlyTheFirstLineWithoutControlCharacters) {
    LineEdit edit;
    edit.insert("Rhodes\tMk I\nsecond line");
    EXPECT_EQ(edit.text(), "RhodesMk I");
}

TEST(LineEdit, StopsTypingAtTheCharacterLimit) {
    LineEdit edit("", 5);
    // These count as three characters of the five allowed, though they take six bytes, which
    // leaves room for "ab".
    edit.insert("\xc3\xa4\xc3\xa4\xc3\xa4"); // three ä
    edit.insert("abcdef");
    // The literal is split because a and b are hex digits and would otherwise be read as part of
    // the last escape.
    EXPECT_EQ(edit.text(), "\xc3\xa4\xc3\xa4\xc3\xa4"
                           "ab");
    // Replacing the selection frees its characters, so five digits fit again.
    edit.selectAll();
    edit.insert("0123456789");
    EXPECT_EQ(edit.text(), "01234");
}

} // namespace
