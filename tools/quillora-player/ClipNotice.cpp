/*
 * Gathers peaks above full scale and answers the loudest in decibels once both waiting times have
 * passed.
 */
#include "ClipNotice.h"

#include <algorithm>
#include <cmath>

namespace quillora::player {

std::optional<double> ClipNotice::heard(float peak, Clock::time_point now) {
    if (peak > 1.0f) {
        loudest_ = std::max(loudest_, peak);
        if (!firstClip_)
            firstClip_ = now;
    }
    // firstClip_ stays set through the interval, so a clip in that time is told later, even if the
    // output is quiet by then.
    if (!firstClip_ || now - *firstClip_ < gather_ ||
        (lastNotice_ && now - *lastNotice_ < interval_))
        return std::nullopt;
    lastNotice_ = now;
    firstClip_.reset();
    // A peak of 2.0 gives about 6.02.
    const double decibels = 20.0 * std::log10(static_cast<double>(loudest_));
    loudest_ = 0.0f;
    return decibels;
}

} // namespace quillora::player
