/*
 * Lays a message out, paints it once into an off-screen surface and copies that surface into a
 * window until the user or the display ends it. Sizes flow one way: the wrapped line count sets
 * the surface's height, and the surface sets the window's size, so the drawing is finished before
 * the window is created. After that the event loop does no layout or drawing of its own; it copies
 * the same surface again when the window is exposed.
 */
#include "MessageWindow.h"

#include "TopLevelWindow.h"
#include "gui/CDrawContext.h"
#include "gui/CSurface.h"
#include "platform/x11/X11Blitter.h"
#include "platform/x11/X11ConnectionFaults.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <poll.h>
#include <utility>

namespace quillora::player {

namespace {

constexpr int kWidth = 520;
constexpr int kMargin = 16;
constexpr int kLineHeight = 18;
constexpr gui::CColor kBackground{48, 48, 48, 255};
constexpr gui::CColor kCaptionColour{255, 208, 96, 255};
constexpr gui::CColor kHintColour{176, 176, 176, 255};
constexpr gui::CFontDesc kCaptionFont{14.0f, true};
constexpr std::string_view kHint = "Click or press a key to close.";

// The height is unknown until the text is wrapped, and wrapping needs a context to measure with,
// so a 1 by 1 scratch surface serves for measuring before the real one is made.
gui::CSurface drawMessage(std::string_view caption, std::string_view text) {
    gui::CSurface scratch(1, 1);
    gui::CDrawContext measuring(scratch);
    const std::vector<std::string> lines =
        wrapText(text, kWidth - 2 * kMargin,
                 [&measuring](std::string_view s) { return measuring.getStringWidth(s); });
    // Three rows besides the text: the caption, an empty row and the hint. Two lines of text give
    // 2 * 16 + 5 * 18 = 122 pixels, with the caption in row 0, text in rows 1 and 2, and the hint
    // in row 4.
    const int height = 2 * kMargin + static_cast<int>(lines.size() + 3) * kLineHeight;

    gui::CSurface surface(kWidth, height, kBackground);
    gui::CDrawContext context(surface);
    const auto row = [](int n) {
        return gui::CRect{kMargin, kMargin + n * kLineHeight, kWidth - kMargin,
                          kMargin + (n + 1) * kLineHeight};
    };
    context.setFont(kCaptionFont);
    context.setFontColor(kCaptionColour);
    context.drawString(caption, row(0), gui::kLeftText);
    context.setFont(gui::kNormalFont);
    context.setFontColor(gui::kWhiteCColor);
    for (std::size_t i = 0; i < lines.size(); ++i)
        context.drawString(lines[i], row(static_cast<int>(i) + 1), gui::kLeftText);
    context.setFontColor(kHintColour);
    context.drawString(kHint, row(static_cast<int>(lines.size()) + 2), gui::kLeftText);
    return surface;
}

} // namespace

// Greedy filling: each word joins the current line if the joined text still fits, else it starts
// the next. With a width of 5 and one unit per character, "ab cd efg" gives "ab cd" (exactly 5
// still fits) and "efg".
std::vector<std::string> wrapText(std::string_view text, float width,
                                  const std::function<float(std::string_view)>& measure) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t pos = 0; pos < text.size();) {
        // For the last word find returns npos; the clamp makes the word end at the text's end, and
        // pos then passes the size and stops the loop.
        const std::size_t space = std::min(text.find(' ', pos), text.size());
        const std::string_view word = text.substr(pos, space - pos);
        pos = space + 1;
        // Leading, trailing and doubled spaces give empty words; skipping them joins words by a
        // single space.
        if (word.empty())
            continue;
        std::string longer = line.empty() ? std::string(word) : line + ' ' + std::string(word);
        // The test for an empty line lets a word wider than the window through; without it an
        // empty line would be pushed before such a word.
        if (!line.empty() && measure(longer) > width) {
            lines.push_back(std::move(line));
            line = std::string(word);
        } else {
            line = std::move(longer);
        }
    }
    // The loop pushes a line only when the next word overflows it, so the last one is still held
    // here. A text of nothing but spaces gives no lines.
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

bool showMessageWindow(std::string_view caption, std::string_view text) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return false;
    bool broken = false;
    platform::keepFaultsToThisConnection(d, &broken);
    const gui::CSurface surface = drawMessage(caption, text);
    const gui::PlatformRect whole{0, 0, surface.width(), surface.height()};
    const int screen = DefaultScreen(d);
    const Window w = XCreateSimpleWindow(
        d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(surface.width()),
        static_cast<unsigned>(surface.height()), 0, BlackPixel(d, screen), BlackPixel(d, screen));
    XSelectInput(d, w, ExposureMask | ButtonPressMask | KeyPressMask | StructureNotifyMask);
    const Atom deleteWindow = describeTopLevel(d, w, surface.width(), surface.height(), "Quillora");
    bool destroyed = false;
    {
        // The enclosing block ends the blitter's life before the window and the connection it was
        // built on are given up.
        platform::X11Blitter blitter(d, w, DefaultVisual(d, screen), DefaultDepth(d, screen),
                                     surface.width(), surface.height(),
                                     /*trySharedMemory=*/false);
        XMapWindow(d, w);
        for (bool closed = false; !closed && !destroyed && !broken;) {
            // After a failure only XPending may be asked before XNextEvent.
            if (XPending(d) == 0) {
                // The timeout brings the loop back to its conditions at least about once a second,
                // even when the connection stays silent.
                pollfd connection{ConnectionNumber(d), POLLIN, 0};
                poll(&connection, 1, 1000);
                continue;
            }
            XEvent e;
            XNextEvent(d, &e);
            // A count above 0 means more Expose events of the same series follow; waiting for the
            // last one copies the whole surface once per series.
            if (e.type == Expose && e.xexpose.count == 0)
                blitter.present(surface.view(), whole);
            closed =
                e.type == ButtonPress || e.type == KeyPress ||
                (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow);
            destroyed = e.type == DestroyNotify && e.xdestroywindow.window == w;
        }
    }
    // A window that is already gone, or a failed connection, must get no destroy request; the
    // display itself is closed in either case.
    if (!destroyed && !broken)
        XDestroyWindow(d, w);
    XCloseDisplay(d);
    return true;
}

} // namespace quillora::player
