// Told by controls when the user changed their value; the edit hooks bracket
// a gesture (the editor forwards them to the host).
#pragma once

namespace gui {

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    virtual void controlBeginEdit(CControl*) {}
    virtual void controlEndEdit(CControl*) {}
};

} // namespace gui
