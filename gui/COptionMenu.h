// A menu button. A click with the left or right button begins an edit, takes
// the focus and opens the platform's pop-up menu at the button's lower-left
// corner; picking entry i (counted from 0, separators included) sets the value
// to i and tells the listener; closing without a choice sends nothing. Either
// way the focus is given back and the edit ends. Entries named "-" are
// separators; with fewer than 160 entries a new column starts every
// `setNbItemsPerColumn` entries.
#pragma once

#include "gui/CParamDisplay.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

enum COptionMenuStyle : int {
    kCheckStyle = 64, // tick the current entry
};

class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& size, CControlListener* listener, int tag,
                CBitmap* background = nullptr, CBitmap* bgWhenClick = nullptr, int style = 0);
    ~COptionMenu() override;

    bool addEntry(std::string_view title);
    bool addSeparator() { return addEntry("-"); }
    void removeAllEntry() { entries.clear(); }
    int getNbEntries() const { return static_cast<int>(entries.size()); }
    const std::string& getEntry(int index) const;
    void setNbItemsPerColumn(int n) { nbItemsPerColumn = n; }
    int getNbItemsPerColumn() const { return nbItemsPerColumn; }
    int getCurrentIndex() const;
    void setCurrent(int index) { setValue(static_cast<float>(index)); }
    // The buttons of the click that opened the menu last.
    int getLastButton() const { return lastButton; }
    void setLastButton(int buttons) { lastButton = buttons; }
    bool isOpen() const { return open; }
    CBitmap* getBackgroundWhenClick() const { return bgWhenClick; }

    // The items as the platform menu gets them: separators, check marks, columns.
    std::vector<PlatformMenuItem> menuItems() const;

    void draw(CDrawContext& context) override;
    std::string getDisplayText() const override;
    CMouseEventResult onMouseDown(CPoint where, int buttons) override;
    // Begins the edit and makes the menu the frame's focus view.
    void beginEdit() override;
    // Opens the list (when not open yet).
    void takeFocus() override;

protected:
    // The pressed picture while the menu has the focus, else the normal one.
    void drawPicture(CDrawContext& context);

private:
    void menuClosed(int index);

    std::vector<std::string> entries;
    CBitmap* bgWhenClick = nullptr;
    int nbItemsPerColumn = -1;
    int lastButton = 0;
    bool open = false;
    std::shared_ptr<COptionMenu*> alive = std::make_shared<COptionMenu*>(this);
};

} // namespace gui
