/*
 * Puts a zero after every label and pattern, then one more, so the list ends in two.
 */
#include "WideText.h"

namespace quillora {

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
