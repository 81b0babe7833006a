// A text field the user can edit. A left click (when not already editing)
// begins an edit: the platform's single-line editor opens over the field with
// the whole text selected. Enter or the editor losing the focus ends it; the
// text, cut to 255 bytes of UTF-8, becomes the field's text, and the listener
// is told only when it differs from the text held before.
#pragma once

#include "gui/CParamDisplay.h"

#include <memory>
#include <string>
#include <string_view>

namespace gui {

class CTextEdit : public CParamDisplay {
public:
    static constexpr std::size_t kMaxTextBytes = 255;

    CTextEdit(const CRect& size, CControlListener* listener, int tag, std::string_view text = {},
              CBitmap* background = nullptr, int style = 0);

    // Changes the stored text only; an edit in progress keeps its own text.
    void setText(std::string_view text);
    const std::string& getText() const { return text; }
    std::string getDisplayText() const override { return text; }
    bool isEditing() const { return editing; }

    CMouseEventResult onMouseDown(CPoint where, int buttons) override;
    void takeFocus() override;
    void looseFocus() override;

private:
    void finishEdit(const std::string& typed);

    std::string text;
    bool editing = false;
    // Callbacks from the platform hold this weakly: the field may be gone.
    std::shared_ptr<CTextEdit*> alive = std::make_shared<CTextEdit*>(this);
};

} // namespace gui
