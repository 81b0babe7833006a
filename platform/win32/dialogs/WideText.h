// UTF-8 to UTF-16 for the Windows dialog calls, and the double-zero-ended
// filter list of the common file dialog. Calls only MultiByteToWideChar.
#pragma once

#include "presets/FileDialogs.h"

#include <span>
#include <string>
#include <string_view>

namespace quillora {

std::wstring widen(std::string_view utf8);

// "label\0pattern\0label\0pattern\0\0", as lpstrFilter wants it.
std::wstring filterList(std::span<const FileFilter> filters);

} // namespace quillora
