// When to tell the user that the output clips: at the first period that goes
// past full scale, then at most once per interval, naming the loudest peak
// since the last notice. Portable; main thread.
#pragma once

#include <chrono>
#include <optional>

namespace quillora::player {

class ClipNotice {
public:
    using Clock = std::chrono::steady_clock;
    explicit ClipNotice(Clock::duration interval) : interval_(interval) {}

    // The loudest magnitude rendered since the last call; answers the peak
    // to report now, in dBFS, or nothing.
    std::optional<double> heard(float peak, Clock::time_point now);

private:
    Clock::duration interval_;
    std::optional<Clock::time_point> lastNotice_;
    float loudest_ = 0.0f; // beyond full scale, not yet reported
};

} // namespace quillora::player
