// A stand-in host for the Windows back-end tests (run under Wine with a
// display): a top-level window as the editor's parent that records the key
// messages it receives, SendInput input, the message loop, read-back and
// screen shots.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace test {

// Runs `action` once from inside whatever message loop is running then (a
// menu's or a dialog's), `milliseconds` from now.
inline std::function<void()> pendingAction;
// A timer repeats until it is killed, so it is stopped before the action runs: the action may take
// long or run a message loop of its own. Moving the action out first lets it call later() again.
inline void CALLBACK runPending(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (auto action = std::move(pendingAction))
        action();
}
// There is one slot, so a second call before the first action has run replaces that action. The
// timer belongs to no window and fires only when some loop on this thread dispatches its message.
inline void later(int milliseconds, std::function<void()> action) {
    pendingAction = std::move(action);
    SetTimer(nullptr, 0, static_cast<UINT>(milliseconds), &runPending);
}

// For key messages wParam is the virtual key, for character messages the UTF-16 unit: pressing A
// gives {WM_KEYDOWN, 'A'} and then {WM_CHAR, 'a'}.
struct KeyMessage {
    UINT message;
    WPARAM wParam;
    bool operator==(const KeyMessage&) const = default;
};

class Win32Host {
public:
    Win32Host(int width, int height) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &Win32Host::procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
        wc.lpszClassName = L"QuilloraTestHost";
        RegisterClassW(&wc);
        // WS_CLIPCHILDREN keeps the host's background painting out of the editor's child window,
        // and WS_EX_TOPMOST keeps ordinary windows from covering it, which would catch the pointer
        // and spoil the read-back.
        window_ = CreateWindowExW(WS_EX_TOPMOST, L"QuilloraTestHost", L"host",
                                  WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 30, width, height,
                                  nullptr, nullptr, wc.hInstance, nullptr);
        // Injected keys go to the foreground window, so the host has to be in front before a test
        // types.
        SetForegroundWindow(window_);
        pump(100);
    }
    ~Win32Host() { DestroyWindow(window_); }
    Win32Host(const Win32Host&) = delete;
    Win32Host& operator=(const Win32Host&) = delete;

    HWND window() const { return window_; }

    // The key and character messages that reached the host's window since the last call.
    static std::vector<KeyMessage> keysReceived() {
        // The swap leaves the record empty, so a call whose result is ignored serves to discard
        // earlier messages.
        std::vector<KeyMessage> out;
        out.swap(received());
        return out;
    }

    // Handles what is waiting and returns without blocking. TranslateMessage makes the character
    // messages from the key messages; without it no WM_CHAR would be posted for real keys.
    static void pumpOnce() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    static void pump(int milliseconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // The body runs at least once, so even a time of 0 handles the waiting messages.
        do {
            pumpOnce();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < end);
    }
    static bool pumpUntil(const std::function<bool()>& done, int milliseconds = 2000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            pumpOnce();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asks once more after the deadline, so a condition met during the last sleep still
        // counts.
        return done();
    }

    static void moveTo(HWND window, int x, int y) {
        POINT p{x, y};
        ClientToScreen(window, &p);
        INPUT input{};
        input.type = INPUT_MOUSE;
        // Absolute mouse input runs from 0 to 65535 across the primary screen, so the last pixel
        // must map to 65535. On a screen 1024 wide, x = 140 becomes 140 * 65535 / 1023, rounded to
        // 8969.
        input.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &input, sizeof input);
        pump(20);
    }
    // Inside another message loop (a menu's), pass pump = false.
    static void button(DWORD flags, bool pumpAfter = true) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        SendInput(1, &input, sizeof input);
        // Pumping inside a menu would take away the messages that the menu's own loop has to read.
        if (pumpAfter)
            pump(20);
    }
    static void wheel(int notches) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MOUSEEVENTF_WHEEL;
        // Negative notches wrap in the unsigned field and are read back as signed: -2 becomes
        // -240.
        input.mi.mouseData = static_cast<DWORD>(notches * WHEEL_DELTA);
        SendInput(1, &input, sizeof input);
        pump(20);
    }
    // Only queues the input and does not pump, so it can be used inside a menu's loop. A key
    // pressed here stays down for all later input until it is released, which is how modifiers are
    // held.
    static void key(WORD virtualKey, bool down) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        SendInput(1, &input, sizeof input);
    }
    static void tap(WORD virtualKey) {
        key(virtualKey, true);
        key(virtualKey, false);
        pump(20);
    }
    // Types UTF-16 text as characters, whatever the keyboard layout.
    static void type(const std::wstring& text) {
        for (wchar_t c : text) {
            INPUT input[2]{};
            for (INPUT& i : input) {
                i.type = INPUT_KEYBOARD;
                // With KEYEVENTF_UNICODE the scan code field carries a UTF-16 unit and wVk must
                // stay 0. A character beyond U+FFFF is sent as two units, each with its own press
                // and release.
                i.ki.wScan = c;
                i.ki.dwFlags = KEYEVENTF_UNICODE;
            }
            input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
            SendInput(2, input, sizeof input[0]);
        }
        pump(40);
    }

    // 0xAABBGGRR pixels of the window's client area, copied from its DC.
    static std::vector<std::uint32_t> readBack(HWND window, int width, int height) {
        HDC source = GetDC(window);
        std::vector<std::uint32_t> out = copy(source, 0, 0, width, height);
        ReleaseDC(window, source);
        return out;
    }

    // Saves the whole screen as a BMP file in $QUILLORA_SHOT_DIR, if set.
    static void screenshot(const char* name) {
        const char* dir = std::getenv("QUILLORA_SHOT_DIR");
        if (!dir)
            return;
        int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        HDC screen = GetDC(nullptr);
        std::vector<std::uint32_t> pixels = copy(screen, 0, 0, w, h);
        ReleaseDC(nullptr, screen);
        // Wine shows the Unix root as drive Z:, so "/tmp/shots" and "win32-menu" give
        // "Z:/tmp/shots/win32-menu.bmp".
        std::string path = std::string(dir[0] == '/' ? "Z:" : "") + dir + "/" + name + ".bmp";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return;
        BITMAPFILEHEADER file{};
        BITMAPINFOHEADER info{};
        info.biSize = sizeof info;
        info.biWidth = w;
        // A negative height stores the rows from top to bottom, the order in which copy() returns
        // them.
        info.biHeight = -h;
        info.biPlanes = 1;
        info.biBitCount = 32;
        file.bfType = 0x4d42;
        file.bfOffBits = sizeof file + sizeof info;
        file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size() * 4);
        // Swaps the outer colours and clears alpha: 0xff112233 becomes 0x00332211.
        for (std::uint32_t& p : pixels) // back to GDI's B, G, R order
            p = ((p & 0xff) << 16) | (p & 0xff00) | ((p >> 16) & 0xff);
        std::fwrite(&file, sizeof file, 1, f);
        std::fwrite(&info, sizeof info, 1, f);
        std::fwrite(pixels.data(), 4, pixels.size(), f);
        std::fclose(f);
    }

private:
    // Shared by all hosts, because the window procedure is a static function without access to an
    // object.
    static std::vector<KeyMessage>& received() {
        static std::vector<KeyMessage> messages;
        return messages;
    }
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            // Returning 0 keeps these messages from DefWindowProcW, which would otherwise answer
            // Alt by entering the window's menu mode and disturb the input that follows.
            received().push_back({message, wParam});
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }
    static std::vector<std::uint32_t> copy(HDC source, int x, int y, int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC memory = CreateCompatibleDC(source);
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
        // GDI may batch its drawing; the flush makes sure that BitBlt has finished before the
        // bitmap's memory is read directly.
        GdiFlush();
        std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
        const auto* bgra = static_cast<const std::uint32_t*>(bits);
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::uint32_t p = bgra[i];
            // Turns 0x00RRGGBB into 0xAABBGGRR, so 0x00112233 becomes 0xff332211. Alpha is set to
            // 255 because GDI gives the fourth byte no meaning, and comparisons would otherwise
            // depend on it.
            out[i] = 0xff000000u | ((p >> 16) & 0xff) | (p & 0xff00) | ((p & 0xff) << 16);
        }
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first. The pixel memory goes with the bitmap, which is why the result was copied out
        // before.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        return out;
    }

    HWND window_ = nullptr;
};

} // namespace test
