// UTF-8 <-> UTF-16 for the Windows back-end (menu titles, the edit box).
// May call: Win32.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

} // namespace platform
