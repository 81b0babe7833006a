// The native single-line edit box over a text field: an EDIT child of the
// frame's window in Arial, no margins, the whole text selected. Enter, Tab,
// Escape and losing the focus are posted to the frame's window as
// kEndEditMessage, which ends the edit outside the box's own window procedure.
// May call: Win32, Win32Text.
#pragma once

#include "gui/PlatformWindow.h"

#include <windows.h>

#include <string>

namespace platform {

class Win32TextEdit {
public:
    static constexpr UINT kEndEditMessage = WM_APP + 0x51;
    enum EndReason : WPARAM { kCommit = 1, kCancel = 2, kFocusLost = 3 };

    Win32TextEdit(HWND owner, const gui::PlatformRect& area, const std::string& text,
                  const gui::PlatformTextEditStyle& style);
    ~Win32TextEdit();
    Win32TextEdit(const Win32TextEdit&) = delete;
    Win32TextEdit& operator=(const Win32TextEdit&) = delete;

    HWND handle() const { return edit_; }
    // The box went with its owner's window: never touch its handle again.
    void forgetWindow() {
        edit_ = nullptr;
        ended_ = true;
    }
    std::string text() const;
    const std::string& originalText() const { return original_; }
    bool hasFocus() const { return GetFocus() == edit_; }
    // WM_CTLCOLOREDIT of the owner for our box: sets the colours, answers the brush.
    HBRUSH colour(HDC dc) const;

private:
    static LRESULT CALLBACK subclassProcedure(HWND, UINT, WPARAM, LPARAM);

    HWND owner_;
    HWND edit_ = nullptr;
    HFONT font_ = nullptr;
    HBRUSH brush_ = nullptr;
    COLORREF fontColour_, backColour_;
    WNDPROC editProcedure_ = nullptr;
    std::string original_;
    bool ended_ = false;
};

} // namespace platform
