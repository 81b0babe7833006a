// The text, caret and selection of the X11 inline editor, without any drawing:
// what the keys and the mouse do to a single line of UTF-8 text. Offsets are
// byte offsets that always sit on character boundaries.
// May call: gui/Utf8.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class LineEdit {
public:
    explicit LineEdit(std::string text = {}, std::size_t maxCharacters = 255);

    const std::string& text() const { return text_; }
    std::size_t caret() const { return caret_; }
    std::size_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    std::size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    bool hasSelection() const { return caret_ != anchor_; }
    std::string selectedText() const;

    void selectAll();
    // Replaces the selection; takes only the first line and drops control
    // characters; stops at the character limit.
    void insert(std::string_view utf8);
    void backspace();
    void deleteForward();
    void moveLeft(bool extend);
    void moveRight(bool extend);
    void moveHome(bool extend);
    void moveEnd(bool extend);
    // Places the caret at the boundary nearest to `offset`.
    void setCaret(std::size_t offset, bool extend);

private:
    void eraseSelection();
    void place(std::size_t offset, bool extend);

    std::string text_;
    std::size_t maxCharacters_;
    std::size_t caret_ = 0, anchor_ = 0;
};

} // namespace platform
