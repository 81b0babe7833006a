// UTF-8 to UTF-16 for the Windows dialog calls (the back-end's conversion),
// and the double-zero-ended filter list of the common file dialog.
#pragma once

#include "platform/win32/Win32Text.h"
#include "presets/FileDialogs.h"

#include <span>
#include <string>
#include <string_view>

namespace quillora {

using platform::widen;

// "label\0pattern\0label\0pattern\0\0", as lpstrFilter wants it.
std::wstring filterList(std::span<const FileFilter> filters);

} // namespace quillora
