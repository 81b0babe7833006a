// When to tell the user that the output clips: a short while after a period
// first goes past full scale, so that the line names the loudest peak of the
// passage, and then at most once per interval, naming the loudest peak since
// the last line. Portable; main thread.
#pragma once

#include <chrono>
#include <optional>

namespace quillora::player {

class ClipNotice {
public:
    using Clock = std::chrono::steady_clock;
    ClipNotice(Clock::duration gather, Clock::duration interval)
        : gather_(gather), interval_(interval) {}

    // The loudest magnitude rendered since the last call; answers the peak
    // to report now, in dBFS, or nothing.
    std::optional<double> heard(float peak, Clock::time_point now);

private:
    Clock::duration gather_, interval_;
    std::optional<Clock::time_point> firstClip_; // of what is not yet told
    std::optional<Clock::time_point> lastNotice_;
    float loudest_ = 0.0f;
};

} // namespace quillora::player
