// A box that shows a fixed UTF-8 text; setting an equal text changes nothing.
#pragma once

#include "gui/CParamDisplay.h"

#include <string>
#include <string_view>

namespace gui {

class CTextLabel : public CParamDisplay {
public:
    explicit CTextLabel(const CRect& size, std::string_view text = {},
                        CBitmap* background = nullptr, int style = 0);

    void setText(std::string_view text);
    const std::string& getText() const { return text; }
    std::string getDisplayText() const override { return text; }

private:
    std::string text;
};

} // namespace gui
