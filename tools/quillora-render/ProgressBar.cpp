/*
 * Keeps one status line up to date on stderr, drawing only when stderr is a terminal. An update
 * passes a time limit, has progressLine turn the figures into text, and writes it only if it
 * differs from the line on screen or the width has changed. The signal handler just sets a flag,
 * and the next update asks for the new width. finish wipes the line, so it belongs after the last
 * update and before other output.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace quillora::render {

namespace {

std::atomic<bool> resized{false};

void onResize(int) {
    resized = true;
}

std::string clock(double seconds) {
    // Negative times count as zero and the rest round to whole seconds first, so 59.6 gives 1:00,
    // not 0:60; 3725 gives 1:02:05.
    const long s = std::lround(std::max(0.0, seconds));
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof(text), "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof(text), "%ld:%02ld", s / 60, s % 60);
    return text;
}

} // namespace

std::string progressLine(const ProgressView& v, int columns) {
    const int room = columns - 3;
    // Cut off rather than rounded, so 0.999 still shows 99% and 100% waits for the real end.
    const int percent = std::clamp(static_cast<int>(v.fraction * 100.0), 0, 100);
    char head[8];
    std::snprintf(head, sizeof(head), "%3d%%", percent);
    // Most wanted first; the later ones go first when room runs out.
    std::vector<std::string> fields = {
        head,
        v.tail ? "tail " + clock(v.musicSeconds - v.lengthSeconds)
               : clock(v.musicSeconds) + "/" + clock(v.lengthSeconds),
    };
    // Scales the time spent by what remains: 30 s at a fraction of 0.25 leaves 90 s. The 1% limit
    // keeps out a division by zero and wild early guesses.
    if (!v.tail && v.fraction >= 0.01)
        fields.push_back("left " + clock(v.elapsedSeconds * (1.0 - v.fraction) / v.fraction));
    fields.push_back("elapsed " + clock(v.elapsedSeconds));
    constexpr int kLeastBar = 10;
    auto width = [](const std::vector<std::string>& f) {
        int w = 0;
        for (const std::string& s : f)
            w += 1 + static_cast<int>(s.size());
        return w;
    };
    // Each field costs its length plus a space, and the bar two brackets. The percentage is never
    // dropped.
    while (fields.size() > 1 && width(fields) + kLeastBar + 2 > room)
        fields.pop_back();
    std::string text;
    for (const std::string& f : fields)
        text.append(1, ' ').append(f);
    const int bar = room - static_cast<int>(text.size()) - 2;
    // Reached only with the percentage alone: it is shown without its leading space, or nothing if
    // even that does not fit.
    if (bar < kLeastBar)
        return static_cast<int>(text.size()) - 1 <= room ? text.substr(1) : std::string();
    // With 37 cells and 25%, 9 are filled. As percent stops at 100, the fill cannot run over the
    // closing bracket.
    const int filled = bar * percent / 100;
    std::string line(static_cast<size_t>(bar + 2), '.');
    line.front() = '[';
    line.back() = ']';
    std::fill_n(line.begin() + 1, filled, '#');
    return line.append(text);
}

ProgressBar::ProgressBar(bool wanted, double lengthSeconds)
    : enabled_(wanted && isatty(STDERR_FILENO) == 1), length_(lengthSeconds) {
    if (!enabled_)
        return;
    struct sigaction action {};
    action.sa_handler = onResize;
    sigemptyset(&action.sa_mask);
    // Lets system calls interrupted by a resize resume where the system allows it, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
    columns_ = columns();
}

ProgressBar::~ProgressBar() {
    if (enabled_)
        std::signal(SIGWINCH, SIG_DFL);
}

int ProgressBar::columns() const {
    struct winsize size {};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

void ProgressBar::update(const RenderProgress& progress) {
    if (!enabled_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // Reads and clears in one step, so a resize arriving just after is kept for the next update.
    const bool newWidth = resized.exchange(false);
    if (newWidth)
        columns_ = columns();
    // Ten times a second is smooth enough and costs nothing.
    if (!newWidth && now - drawn_ < std::chrono::milliseconds(100))
        return;
    // Set even when the text turns out unchanged, so the line is built at most once per interval.
    drawn_ = now;
    const ProgressView view{progress.fraction, progress.seconds, length_,
                            std::chrono::duration<double>(now - started_).count(),
                            progress.seconds > length_};
    const std::string line = progressLine(view, columns_);
    if (line == shown_ && !newWidth)
        return;
    shown_ = line;
    // Back to the start, the line, then clear what a longer one left.
    std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
    std::fflush(stderr);
}

void ProgressBar::finish() {
    if (enabled_ && !shown_.empty())
        std::fprintf(stderr, "\r\x1b[K");
    std::fflush(stderr);
}

} // namespace quillora::render
