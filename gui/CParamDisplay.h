// A box that shows a value as text: background fill, 1-pixel frame, the text
// made by the value-to-text function at each redraw (centred by default).
// Colours with alpha 0 draw nothing, so a label can sit on a picture.
#pragma once

#include "gui/CColor.h"
#include "gui/CControl.h"
#include "gui/CDrawContext.h"
#include "gui/CFontDesc.h"

#include <functional>
#include <string>

namespace gui {

enum CParamDisplayStyle : int {
    kNoTextStyle = 1, // draw the box only
    kNoFrame = 2,
};

class CParamDisplay : public CControl {
public:
    using ValueToString = std::function<std::string(float value)>;

    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, int style = 0);

    void draw(CDrawContext& context) override;

    void setFont(const CFontDesc& f) {
        font = f;
        setDirty();
    }
    const CFontDesc& getFont() const { return font; }
    void setFontColor(CColor c) {
        fontColor = c;
        setDirty();
    }
    CColor getFontColor() const { return fontColor; }
    void setBackColor(CColor c) {
        backColor = c;
        setDirty();
    }
    CColor getBackColor() const { return backColor; }
    void setFrameColor(CColor c) {
        frameColor = c;
        setDirty();
    }
    CColor getFrameColor() const { return frameColor; }
    void setHoriAlign(CHoriTxtAlign a) {
        horiAlign = a;
        setDirty();
    }
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    void setStyle(int s) {
        style = s;
        setDirty();
    }
    int getStyle() const { return style; }
    void setValueToStringFunction(ValueToString f) {
        valueToString = std::move(f);
        setDirty();
    }

    // The text the box shows for its current value.
    virtual std::string getDisplayText() const;

protected:
    void drawBox(CDrawContext& context);
    void drawText(CDrawContext& context, const std::string& text);

    CFontDesc font = kNormalFont;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    int textInset = 0;
    int style;
    ValueToString valueToString;
};

} // namespace gui
