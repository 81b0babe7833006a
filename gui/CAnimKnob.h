// A knob drawn from a film strip: `subPixmaps` frames of `heightOfOneImage`
// pixels stacked top to bottom; value v shows frame v * (subPixmaps - 1),
// truncated and kept in range.
#pragma once

#include "gui/CKnob.h"

namespace gui {

class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, int tag, int subPixmaps,
              int heightOfOneImage, CBitmap* background, CPoint offset = {});

    void draw(CDrawContext& context) override;
    int getFrameIndex() const;
    int getNumSubPixmaps() const { return subPixmaps; }
    int getHeightOfOneImage() const { return heightOfOneImage; }

private:
    int subPixmaps;
    int heightOfOneImage;
};

} // namespace gui
