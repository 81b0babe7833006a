// Pictures are resources of type "DATA" in our own module, named in capitals.
#include "gui/PlatformWindow.h"
#include "platform/win32/Win32Module.h"

#include <string>

namespace gui {

std::span<const std::uint8_t> findResource(std::string_view name) {
    std::wstring upper;
    for (char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0')
            return {}; // resource names of ours are plain ASCII
        upper += static_cast<wchar_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    if (upper.empty())
        return {};
    HMODULE module = platform::thisModule();
    HRSRC found = FindResourceW(module, upper.c_str(), L"DATA");
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(module, found);
    if (!bytes || size == 0)
        return {};
    return {static_cast<const std::uint8_t*>(bytes), size};
}

} // namespace gui
