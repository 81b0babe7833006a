#include "platform/win32/Win32PopupMenu.h"

#include "platform/win32/Win32Text.h"

namespace platform {
namespace {

// Titles are shown as they are: '&' would otherwise underline the next letter.
std::wstring menuTitle(const std::string& utf8) {
    std::wstring out;
    for (wchar_t c : widen(utf8)) {
        if (c == L'&')
            out += L'&';
        out += c;
    }
    return out;
}

} // namespace

int trackPopupMenu(HWND owner, const std::vector<gui::PlatformMenuItem>& items, POINT screen) {
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const gui::PlatformMenuItem& item = items[i];
        UINT flags = item.columnBreak ? MF_MENUBARBREAK : 0u;
        // Command ids start at 1: TrackPopupMenu answers 0 for no choice.
        UINT_PTR id = i + 1;
        if (item.separator) {
            AppendMenuW(menu, flags | MF_SEPARATOR, id, nullptr);
        } else {
            std::wstring title = menuTitle(item.title);
            AppendMenuW(menu, flags | MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED), id,
                        title.c_str());
        }
    }
    // Both buttons choose, as the kit lets the right button open the menu too.
    int command = static_cast<int>(TrackPopupMenu(
        menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
        screen.x, screen.y, 0, owner, nullptr));
    DestroyMenu(menu);
    return command > 0 && command <= static_cast<int>(items.size()) ? command - 1 : -1;
}

} // namespace platform
