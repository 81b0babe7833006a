// The UI's own top-level window, for hosts that show our UI rather than embed
// it (ui:showInterface): a fixed-size X11 window titled "Quillora" on a
// display connection of its own, which the editor embeds itself in as in a
// host's window. Knows when the user closed it. UI thread.
#pragma once

namespace quillora::lv2 {

class OwnWindow {
public:
    // Throws std::runtime_error without a display.
    OwnWindow(int width, int height);
    ~OwnWindow();
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    // The X11 window id, as the editor's parent.
    void* parent() const;
    // Reads the window's events; true once the user asked to close it.
    bool closeRequested();

private:
    struct X11;
    X11* x = nullptr;
};

} // namespace quillora::lv2
