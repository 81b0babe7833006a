/*
 * Lays a subclassed EDIT control over a field and tells the owner by one posted message that the
 * edit has ended. The constructor creates the control, its font and brush, then hooks its window
 * procedure, which finds the object through the window's user data. Enter, Tab, Escape and a lost
 * focus share one flag, so only the first of them posts. The text has to be read before the object
 * is destroyed, since the control goes with it.
 */
#include "platform/win32/Win32TextEdit.h"

#include "platform/win32/Win32Module.h"
#include "platform/win32/Win32Text.h"

#include <algorithm>

namespace platform {
namespace {

COLORREF toColorRef(const gui::PlatformColour& c) {
    return RGB(c.red, c.green, c.blue);
}

} // namespace

Win32TextEdit::Win32TextEdit(HWND owner, const gui::PlatformRect& area, const std::string& text,
                             const gui::PlatformTextEditStyle& style)
    : owner_(owner), fontColour_(toColorRef(style.fontColour)),
      backColour_(toColorRef(style.backColour)), original_(text) {
    DWORD align = style.centred ? ES_CENTER : ES_LEFT;
    std::wstring wide = widen(text);
    edit_ =
        CreateWindowExW(0, L"EDIT", wide.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | align,
                        area.left, area.top, std::max(area.right - area.left, 1),
                        std::max(area.bottom - area.top, 1), owner, nullptr, thisModule(), nullptr);
    // Font, brush and hook stay null here, and text() then answers the original text.
    if (!edit_)
        return;
    // A negative height asks for the character height, not the cell height: 12 becomes -12. Zero
    // would select a default size, hence the minimum of 1.
    font_ = CreateFontW(-std::max(style.fontHeight, 1), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
    brush_ = CreateSolidBrush(backColour_);
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    // A limit of 0 would mean the control's own large maximum, hence at least 1.
    SendMessageW(edit_, EM_LIMITTEXT, static_cast<WPARAM>(std::max(style.maxCharacters, 1)), 0);
    // Stored before the hook is set, as the hook uses this pointer from its first message on.
    SetWindowLongPtrW(edit_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    editProcedure_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32TextEdit::subclassProcedure)));
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    SetFocus(edit_);
}

Win32TextEdit::~Win32TextEdit() {
    if (edit_) {
        ended_ = true; // the focus change of the destruction must not post again
        if (GetFocus() == edit_)
            SetFocus(owner_);
        // The original procedure goes back first, so the messages of the destruction no longer
        // reach this object.
        SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProcedure_));
        DestroyWindow(edit_);
    }
    if (font_)
        DeleteObject(font_);
    if (brush_)
        DeleteObject(brush_);
}

std::string Win32TextEdit::text() const {
    if (!edit_)
        return original_;
    // The length leaves out the terminator, which GetWindowTextW also writes: hence one unit more,
    // cut off again by the resize.
    int length = GetWindowTextLengthW(edit_);
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    int copied = GetWindowTextW(edit_, wide.data(), length + 1);
    wide.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return narrow(wide);
}

HBRUSH Win32TextEdit::colour(HDC dc) const {
    SetTextColor(dc, fontColour_);
    SetBkColor(dc, backColour_);
    // The brush still belongs to this object; the caller must not delete it.
    return brush_;
}

LRESULT CALLBACK Win32TextEdit::subclassProcedure(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    auto* self = reinterpret_cast<Win32TextEdit*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    auto end = [self](EndReason reason) {
        if (!self->ended_) {
            self->ended_ = true;
            // The handle lets the owner ignore a message left over from an earlier box.
            PostMessageW(self->owner_, kEndEditMessage, reason,
                         reinterpret_cast<LPARAM>(self->edit_));
        }
    };
    switch (message) {
    case WM_GETDLGCODE:
        // Keeps a dialog-style message loop from taking Enter, Tab and Escape for itself.
        return DLGC_WANTALLKEYS |
               CallWindowProcW(self->editProcedure_, window, message, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_TAB) {
            end(kCommit);
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            end(kCancel);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == L'\r' || wParam == L'\t' || wParam == 0x1b)
            return 0; // already handled at key down; a single-line box would beep
        break;
    case WM_KILLFOCUS:
        // The control still gets the message afterwards, as it has to remove its caret.
        end(kFocusLost);
        break;
    default:
        break;
    }
    return CallWindowProcW(self->editProcedure_, window, message, wParam, lParam);
}

} // namespace platform
