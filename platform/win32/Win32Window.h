// The Windows back-end's window: a child of the host's HWND that shows the
// kit's surface with GDI and turns mouse, wheel and key messages into the
// kit's events, passing the keys the kit does not use on to the host's window;
// runs the native pop-up menu and the native edit box. OLE is initialised for
// the thread while the window exists (balanced).
// May call: Win32, the other files of platform/win32, platform/shared.
#pragma once

#include "gui/PlatformWindow.h"
#include "platform/win32/Win32TextEdit.h"
#include "platform/win32/Win32WindowClass.h"

#include <windows.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Win32Window final : public gui::PlatformWindow {
public:
    static std::unique_ptr<Win32Window> create(HWND parent, int width, int height,
                                               gui::PlatformEventSink& sink);
    ~Win32Window() override;

    void present(const gui::PixelSurface& surface, const gui::PlatformRect& area) override;
    void pumpEvents() override {}
    void setMouseCapture(bool captured) override;
    int currentModifiers() const override;
    void popupMenu(const std::vector<gui::PlatformMenuItem>& items, int x, int y,
                   std::function<void(int)> done) override;
    void beginTextEdit(const gui::PlatformRect& area, const std::string& text,
                       const gui::PlatformTextEditStyle& style,
                       std::function<void(const std::string&)> done) override;
    void endTextEdit() override;
    void* nativeHandle() const override { return hwnd_; }

private:
    Win32Window(int width, int height, gui::PlatformEventSink& sink);
    static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    void blit(HDC dc, const gui::PlatformRect& area);
    void mouseButton(int bit, bool down, bool doubleClick, LPARAM position);
    void keyDown(UINT message, WPARAM virtualKey, LPARAM flags);
    // A UTF-16 unit to a character; kHalfCharacter for the first of a pair.
    char32_t joinSurrogates(wchar_t unit);
    static constexpr char32_t kHalfCharacter = 0xffffffff;
    void passToHost(UINT message, WPARAM wParam, LPARAM lParam);
    void finishTextEdit(bool commit);

    Win32WindowClass class_;
    HWND hwnd_ = nullptr;
    int width_, height_;
    gui::PlatformEventSink& sink_;
    bool oleInitialised_ = false;
    std::vector<std::uint32_t> shown_; // BGRA copy of what the window shows
    HDC paintDc_ = nullptr;
    int heldButtons_ = 0;
    bool captureRequested_ = false;
    wchar_t highSurrogate_ = 0;
    std::bitset<256> passedDown_; // virtual keys whose press went to the host
    std::unique_ptr<Win32TextEdit> edit_;
    std::function<void(const std::string&)> editDone_;
    // Cleared by the destructor: modal loops check it before touching us again.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform
