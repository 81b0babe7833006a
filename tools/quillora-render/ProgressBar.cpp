#include "ProgressBar.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace quillora::render {

ProgressBar::ProgressBar(bool wanted) : enabled_(wanted && isatty(STDERR_FILENO) == 1) {}

void ProgressBar::update(const RenderProgress& progress) {
    if (!enabled_)
        return;
    int percent = static_cast<int>(progress.fraction * 100.0);
    long tenths = static_cast<long>(progress.seconds * 10.0);
    if (percent == lastPercent_ && (percent < 100 || tenths == lastTenths_))
        return;
    lastPercent_ = percent;
    lastTenths_ = tenths;
    constexpr int kWidth = 40;
    std::string bar(static_cast<size_t>(percent * kWidth / 100), '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "\r[%s] %3d%% %6.1f s%s", bar.c_str(), percent, progress.seconds,
                 percent >= 100 ? " (release tail)" : "               ");
    std::fflush(stderr);
}

void ProgressBar::finish() {
    if (enabled_)
        std::fprintf(stderr, "\r%*s\r", 80, "");
}

} // namespace quillora::render
