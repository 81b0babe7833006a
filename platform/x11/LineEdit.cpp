/*
 * Edits a line through two byte offsets, caret and anchor: the selection is the span between them,
 * empty when they meet. Insertions and deletions go through eraseSelection, caret moves through
 * place, which leaves the anchor behind only when extending. Both offsets must stay on character
 * boundaries, or an erase would cut a UTF-8 sequence in two.
 */
#include "platform/x11/LineEdit.h"

#include "gui/Utf8.h"

#include <utility>

namespace platform {

LineEdit::LineEdit(std::string text, std::size_t maxCharacters) : maxCharacters_(maxCharacters) {
    // A text longer than the limit is kept as given: the limit is for typing.
    text_ = std::move(text);
    caret_ = anchor_ = text_.size();
}

std::string LineEdit::selectedText() const {
    return text_.substr(selectionStart(), selectionEnd() - selectionStart());
}

void LineEdit::selectAll() {
    anchor_ = 0;
    caret_ = text_.size();
}

void LineEdit::insert(std::string_view utf8) {
    std::size_t lineEnd = utf8.find_first_of("\r\n");
    if (lineEnd != std::string_view::npos)
        utf8 = utf8.substr(0, lineEnd);
    eraseSelection();
    // Counted after the erase, so replaced characters free their room: 255 of 255 with 5 selected
    // leaves 5. The comparison keeps the unsigned subtraction from wrapping when the initial text
    // exceeds the limit.
    std::size_t room = maxCharacters_ > gui::countCharacters(text_)
                           ? maxCharacters_ - gui::countCharacters(text_)
                           : 0;
    std::string accepted;
    for (std::size_t pos = 0; pos < utf8.size() && room > 0; pos = gui::nextCharacter(utf8, pos)) {
        char32_t c = gui::decodeCharacter(utf8, pos);
        // Skipped characters use up no room.
        if (c < 0x20 || c == 0x7f)
            continue;
        gui::appendUtf8(accepted, c);
        --room;
    }
    text_.insert(caret_, accepted);
    caret_ += accepted.size();
    anchor_ = caret_;
}

void LineEdit::backspace() {
    // Without a selection, the neighbouring character is selected first, so one erase serves both
    // cases.
    if (!hasSelection())
        anchor_ = gui::previousCharacter(text_, caret_);
    eraseSelection();
}

void LineEdit::deleteForward() {
    if (!hasSelection())
        anchor_ = gui::nextCharacter(text_, caret_);
    eraseSelection();
}

void LineEdit::moveLeft(bool extend) {
    // A plain move only collapses the selection to its edge; the caret goes no further.
    if (hasSelection() && !extend)
        place(selectionStart(), false);
    else
        place(gui::previousCharacter(text_, caret_), extend);
}

void LineEdit::moveRight(bool extend) {
    if (hasSelection() && !extend)
        place(selectionEnd(), false);
    else
        place(gui::nextCharacter(text_, caret_), extend);
}

void LineEdit::moveHome(bool extend) {
    place(0, extend);
}
void LineEdit::moveEnd(bool extend) {
    place(text_.size(), extend);
}

void LineEdit::setCaret(std::size_t offset, bool extend) {
    std::size_t boundary = 0;
    // Stops at the last boundary not beyond the offset: inside a two-byte character at 0, offset 1
    // gives 0. Offsets past the end give the end.
    while (boundary < text_.size() && gui::nextCharacter(text_, boundary) <= offset)
        boundary = gui::nextCharacter(text_, boundary);
    place(boundary, extend);
}

void LineEdit::eraseSelection() {
    std::size_t start = selectionStart();
    text_.erase(start, selectionEnd() - start);
    caret_ = anchor_ = start;
}

void LineEdit::place(std::size_t offset, bool extend) {
    caret_ = offset;
    if (!extend)
        anchor_ = offset;
}

} // namespace platform
