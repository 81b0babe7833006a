// The module (DLL or program) that contains the back-end's code: where its
// window class and its "DATA" resources live. May call: Win32.
#pragma once

#include <windows.h>

namespace platform {

HMODULE thisModule();

} // namespace platform
