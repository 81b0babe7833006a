// A one-line progress bar on stderr, drawn only when stderr is a terminal:
// as wide as the terminal (asked again after every SIGWINCH), never
// wrapping, with the position in the music and the elapsed and remaining
// time. POSIX terminal calls only.
#pragma once

#include "tools/quillora-render/performance/OfflineRenderer.h"

#include <chrono>
#include <string>

namespace quillora::render {

struct ProgressView {
    double fraction;       // of the performance
    double musicSeconds;   // rendered so far
    double lengthSeconds;  // of the performance, without the tail
    double elapsedSeconds; // wall time
    bool tail;             // past the end, while the sound dies away
};

// The line for a terminal `columns` wide: at most columns - 3 characters,
// so that neither the last column (which makes some terminals wrap) nor the
// "^C" a terminal echoes on Ctrl-C is written past the end; fields are
// dropped as the width shrinks, the bar taking what is left.
std::string progressLine(const ProgressView& view, int columns);

class ProgressBar {
public:
    ProgressBar(bool wanted, double lengthSeconds);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(const RenderProgress& progress);
    void finish(); // clears the line

private:
    int columns() const;

    bool enabled_;
    double length_;
    int columns_ = 80;
    std::string shown_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point drawn_{};
};

} // namespace quillora::render
