// Tells the user at once, not only at exit, when the session could not be
// saved: the state folder is checked at start and again after the effect's
// current program, its values or its name have changed (at most once per
// interval). One line when saving becomes impossible or its reason changes,
// one when it is possible again. Main thread; reads the effect only through
// getParameter and the dispatcher's program queries, so a render goes on.
#pragma once

#include "SavedState.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillora::player {

class SaveCheck {
public:
    using Clock = std::chrono::steady_clock;
    using Tell = std::function<void(const std::string& line)>;

    SaveCheck(const SavedState& saved, host::HostedEffect& effect, Clock::duration interval,
              Tell tell);

    void check(); // now, whatever changed
    void poll(Clock::time_point now);

private:
    bool sameAsLastChecked();

    const SavedState& saved_;
    host::HostedEffect& effect_;
    Clock::duration interval_;
    Tell tell_;
    std::optional<Clock::time_point> lastCheck_;
    bool changed_ = false;
    // What the effect held at the last look.
    int program_ = -1;
    std::vector<std::uint32_t> values_; // bit patterns: a NaN equals itself
    std::string name_;
    std::optional<std::string> problem_;
};

} // namespace quillora::player
