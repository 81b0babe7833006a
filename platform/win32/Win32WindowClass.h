// The frame windows' class: registered under a name made from our module's
// address (two copies of the plug-in never share it) when the first window
// opens, unregistered when the last one closes. May call: Win32.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

class Win32WindowClass {
public:
    // Holds a registration for as long as the object lives.
    explicit Win32WindowClass(WNDPROC procedure);
    ~Win32WindowClass();
    Win32WindowClass(const Win32WindowClass&) = delete;
    Win32WindowClass& operator=(const Win32WindowClass&) = delete;

    const wchar_t* name() const { return name_.c_str(); }
    bool registered() const { return registered_; }

private:
    std::wstring name_;
    bool registered_ = false;
};

} // namespace platform
