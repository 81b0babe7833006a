#include "WideText.h"

#include <windows.h>

namespace quillora {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::wstring filterList(std::span<const FileFilter> filters) {
    std::wstring list;
    for (const FileFilter& f : filters) {
        list += widen(f.label);
        list += L'\0';
        list += widen(f.pattern);
        list += L'\0';
    }
    list += L'\0';
    return list;
}

} // namespace quillora
