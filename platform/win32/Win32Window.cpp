#include "platform/win32/Win32Window.h"

#include "platform/shared/NativeKeys.h"
#include "platform/shared/SurfaceCopy.h"
#include "platform/win32/Win32Module.h"
#include "platform/win32/Win32PopupMenu.h"

#include <ole2.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

ModifierState heldModifiers() {
    return {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}

int heldButtonBits(WPARAM keys) {
    return ((keys & MK_LBUTTON) ? gui::kLButton : 0) | ((keys & MK_MBUTTON) ? gui::kMButton : 0) |
           ((keys & MK_RBUTTON) ? gui::kRButton : 0);
}

} // namespace

std::unique_ptr<Win32Window> Win32Window::create(HWND parent, int width, int height,
                                                 gui::PlatformEventSink& sink) {
    if (!parent || !IsWindow(parent) || width <= 0 || height <= 0)
        return nullptr;
    std::unique_ptr<Win32Window> window(new Win32Window(width, height, sink));
    if (!window->class_.registered())
        return nullptr;
    window->hwnd_ = CreateWindowExW(0, window->class_.name(), L"",
                                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                    width, height, parent, nullptr, thisModule(), window.get());
    if (!window->hwnd_)
        return nullptr;
    return window;
}

Win32Window::Win32Window(int width, int height, gui::PlatformEventSink& sink)
    : class_(&Win32Window::procedure), width_(width), height_(height), sink_(sink),
      shown_(static_cast<std::size_t>(width) * height, 0) {
    // S_FALSE (already initialised on this thread) also needs its uninitialise.
    HRESULT result = OleInitialize(nullptr);
    oleInitialised_ = result == S_OK || result == S_FALSE;
}

Win32Window::~Win32Window() {
    *alive_ = false;
    editDone_ = nullptr; // closing drops an open edit without telling the kit
    edit_.reset();
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (oleInitialised_)
        OleUninitialize();
}

LRESULT CALLBACK Win32Window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCDESTROY: {
        // The host destroyed its window, and ours with it, before closing the
        // editor: forget the handle so that nothing is drawn on, or destroyed
        // through, a handle that may already name another window.
        HWND gone = hwnd_;
        SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        if (edit_)
            edit_->forgetWindow();
        return DefWindowProcW(gone, message, wParam, lParam);
    }
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;        // every pixel is ours
    case WM_PRINTCLIENT: // PrintWindow, window thumbnails
        blit(reinterpret_cast<HDC>(wParam), {0, 0, width_, height_});
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        mouseButton(gui::kLButton, true, message == WM_LBUTTONDBLCLK, lParam);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        mouseButton(gui::kMButton, true, message == WM_MBUTTONDBLCLK, lParam);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        mouseButton(gui::kRButton, true, message == WM_RBUTTONDBLCLK, lParam);
        return 0;
    case WM_LBUTTONUP:
        mouseButton(gui::kLButton, false, false, lParam);
        return 0;
    case WM_MBUTTONUP:
        mouseButton(gui::kMButton, false, false, lParam);
        return 0;
    case WM_RBUTTONUP:
        mouseButton(gui::kRButton, false, false, lParam);
        return 0;
    case WM_MOUSEMOVE:
        sink_.onMouseMoved(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                           heldButtonBits(wParam) | mouseModifierBits(heldModifiers()));
        return 0;
    case WM_MOUSEWHEEL: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; // screen coordinates
        ScreenToClient(hwnd_, &p);
        float distance = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
        int buttons =
            heldButtonBits(GET_KEYSTATE_WPARAM(wParam)) | mouseModifierBits(heldModifiers());
        if (sink_.onMouseWheel(p.x, p.y, distance, buttons))
            return 0;
        break; // unused: the default passes it to the host's window
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        keyDown(message, wParam, lParam);
        return 0;
    case WM_CHAR: {
        // A character that came without its key (an input method's, say).
        char32_t c = joinSurrogates(static_cast<wchar_t>(wParam));
        if (c == kHalfCharacter)
            return 0;
        if (c < 0x20 || c == 0x7f || !sink_.onKeyDown(makePlatformKey(0, c, heldModifiers())))
            passToHost(message, wParam, lParam);
        return 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        int vkey = vkeyFromWin32VirtualKey(static_cast<unsigned>(wParam), (lParam >> 24) & 1);
        char32_t c =
            vkey ? 0
                 : static_cast<char32_t>(
                       MapVirtualKeyW(static_cast<UINT>(wParam), MAPVK_VK_TO_CHAR) & 0xffff);
        const bool used =
            (vkey || c >= 0x20) && sink_.onKeyUp(makePlatformKey(vkey, c, heldModifiers()));
        // The host gets the release of the keys it got the press of, and no other.
        const std::size_t index = wParam & 0xff;
        if (!used && passedDown_[index])
            passToHost(message, wParam, lParam);
        passedDown_[index] = false;
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_CTLCOLOREDIT:
        if (edit_ && reinterpret_cast<HWND>(lParam) == edit_->handle())
            return reinterpret_cast<LRESULT>(edit_->colour(reinterpret_cast<HDC>(wParam)));
        break;
    case Win32TextEdit::kEndEditMessage:
        if (edit_ && reinterpret_cast<HWND>(lParam) == edit_->handle())
            finishTextEdit(wParam != Win32TextEdit::kCancel);
        return 0;
    case WM_CAPTURECHANGED:
        captureRequested_ = false;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void Win32Window::mouseButton(int bit, bool down, bool doubleClick, LPARAM position) {
    const int x = GET_X_LPARAM(position), y = GET_Y_LPARAM(position);
    const int modifiers = mouseModifierBits(heldModifiers());
    if (down) {
        // A press beside the edit box ends the edit before the kit sees the press.
        if (edit_) {
            std::shared_ptr<bool> alive = alive_;
            finishTextEdit(true);
            if (!*alive)
                return; // the kit closed the window in answer to the edit
        }
        SetFocus(hwnd_); // the focus for keys
        if (heldButtons_ == 0)
            SetCapture(hwnd_); // a drag keeps reporting outside the window
        heldButtons_ |= bit;
        sink_.onMouseDown(x, y, bit | modifiers | (doubleClick ? gui::kDoubleClick : 0));
    } else {
        heldButtons_ &= ~bit;
        if (heldButtons_ == 0 && !captureRequested_ && GetCapture() == hwnd_)
            ReleaseCapture();
        sink_.onMouseUp(x, y, bit | modifiers);
    }
}

void Win32Window::keyDown(UINT message, WPARAM virtualKey, LPARAM flags) {
    int vkey = vkeyFromWin32VirtualKey(static_cast<unsigned>(virtualKey), (flags >> 24) & 1);
    // The character the key makes waits in the queue (the host's loop translated
    // the key before dispatching it): taken now, so a key is reported once and
    // a key passed on does not leave its character behind.
    // Only the character messages of this key's kind: the range between them
    // holds the next keys' own messages, which must stay in the queue.
    const UINT first = message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    const UINT last = message == WM_SYSKEYDOWN ? WM_SYSDEADCHAR : WM_DEADCHAR;
    char32_t character = 0;
    MSG next;
    while (PeekMessageW(&next, hwnd_, first, last, PM_REMOVE)) {
        if (next.message == WM_DEADCHAR || next.message == WM_SYSDEADCHAR)
            break; // a dead key: its character comes with the next key
        character = joinSurrogates(static_cast<wchar_t>(next.wParam));
        if (character != kHalfCharacter)
            break;
    }
    if (character == kHalfCharacter || character < 0x20 || character == 0x7f)
        character = 0;
    std::shared_ptr<bool> alive = alive_;
    const bool used =
        (vkey || character) && sink_.onKeyDown(makePlatformKey(vkey, character, heldModifiers()));
    if (!*alive)
        return;
    passedDown_[virtualKey & 0xff] = !used;
    if (!used)
        passToHost(message, virtualKey, flags);
}

char32_t Win32Window::joinSurrogates(wchar_t unit) {
    if (unit >= 0xd800 && unit < 0xdc00) {
        highSurrogate_ = unit;
        return kHalfCharacter;
    }
    char32_t c = unit;
    if (unit >= 0xdc00 && unit < 0xe000 && highSurrogate_)
        c = 0x10000 + ((char32_t(highSurrogate_) - 0xd800) << 10) + (unit - 0xdc00);
    highSurrogate_ = 0;
    return c;
}

void Win32Window::passToHost(UINT message, WPARAM wParam, LPARAM lParam) {
    // Posted, not sent: the host's loop then handles the key as its own (its
    // accelerators, its translation into characters), and may close the
    // editor in answer without doing so under this call.
    if (HWND parent = hwnd_ ? GetParent(hwnd_) : nullptr)
        PostMessageW(parent, message, wParam, lParam);
}

void Win32Window::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc) {
        gui::PlatformRect area{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right,
                               ps.rcPaint.bottom};
        // What was shown is painted at once; the kit may then present newer pixels.
        blit(dc, area);
        paintDc_ = dc;
        sink_.onExpose(area);
        paintDc_ = nullptr;
    }
    EndPaint(hwnd_, &ps);
}

void Win32Window::present(const gui::PixelSurface& surface, const gui::PlatformRect& area) {
    if (!surface.pixels || !hwnd_) // GetDC(null) would draw on the whole screen
        return;
    const gui::PlatformRect r = visibleArea(area, width_, height_, surface);
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    copyAsXrgb(surface, r, shown_.data(), static_cast<std::size_t>(width_));
    if (paintDc_) {
        blit(paintDc_, r);
    } else if (HDC dc = GetDC(hwnd_)) {
        blit(dc, r);
        ReleaseDC(hwnd_, dc);
    }
}

void Win32Window::blit(HDC dc, const gui::PlatformRect& area) {
    int left = std::max(area.left, 0), top = std::max(area.top, 0);
    int right = std::min(area.right, width_), bottom = std::min(area.bottom, height_);
    if (left >= right || top >= bottom)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -(bottom - top); // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The rows from `top` on form a top-down image of their own.
    SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(right - left),
                      static_cast<DWORD>(bottom - top), left, 0, 0, static_cast<UINT>(bottom - top),
                      shown_.data() + static_cast<std::size_t>(top) * width_, &info,
                      DIB_RGB_COLORS);
}

void Win32Window::setMouseCapture(bool captured) {
    captureRequested_ = captured;
    if (!hwnd_)
        return;
    if (captured)
        SetCapture(hwnd_);
    else if (GetCapture() == hwnd_ && heldButtons_ == 0)
        ReleaseCapture();
}

int Win32Window::currentModifiers() const {
    return mouseModifierBits(heldModifiers());
}

void Win32Window::popupMenu(const std::vector<gui::PlatformMenuItem>& items, int x, int y,
                            std::function<void(int)> done) {
    if (!hwnd_) {
        if (done)
            done(-1);
        return;
    }
    POINT screen{x, y};
    ClientToScreen(hwnd_, &screen);
    // The menu takes the mouse; the press that opened it gets no release here.
    if (GetCapture() == hwnd_)
        ReleaseCapture();
    heldButtons_ = 0;
    std::shared_ptr<bool> alive = alive_;
    int chosen = trackPopupMenu(hwnd_, items, screen);
    if (*alive && done)
        done(chosen);
}

void Win32Window::beginTextEdit(const gui::PlatformRect& area, const std::string& text,
                                const gui::PlatformTextEditStyle& style,
                                std::function<void(const std::string&)> done) {
    if (edit_)
        finishTextEdit(true);
    if (!hwnd_) { // no window to edit in: the text stays as it was
        if (done)
            done(text);
        return;
    }
    edit_ = std::make_unique<Win32TextEdit>(hwnd_, area, text, style);
    editDone_ = std::move(done);
}

void Win32Window::endTextEdit() {
    if (edit_)
        finishTextEdit(true);
}

void Win32Window::finishTextEdit(bool commit) {
    std::string text = commit ? edit_->text() : edit_->originalText();
    auto done = std::move(editDone_);
    editDone_ = nullptr;
    edit_.reset(); // before `done`, which may begin the next edit
    if (done)
        done(text);
}

} // namespace platform

namespace gui {

std::unique_ptr<PlatformWindow> createPlatformWindow(void* parent, int width, int height,
                                                     PlatformEventSink& sink) {
    return platform::Win32Window::create(static_cast<HWND>(parent), width, height, sink);
}

} // namespace gui
