/*
 * Compares the effect with a snapshot of its last seen state and, after a difference, asks
 * SavedState whether a save would work. The last problem is remembered, so the user hears of
 * transitions and not of every check.
 */
#include "SaveCheck.h"

#include <bit>

namespace quillora::player {

SaveCheck::SaveCheck(const SavedState& saved, host::HostedEffect& effect, Clock::duration interval,
                     Tell tell)
    : saved_(saved), effect_(effect), interval_(interval), tell_(std::move(tell)),
      values_(static_cast<std::size_t>(effect.parameterCount())) {
    // Takes the first snapshot; without it the first poll would count the initial state as a
    // change.
    sameAsLastChecked();
}

bool SaveCheck::sameAsLastChecked() {
    bool same = true;
    // Stores the new value even after a difference is found, so one pass refreshes the whole
    // snapshot.
    auto keep = [&same](auto& kept, const auto& now) {
        same = same && kept == now;
        kept = now;
    };
    keep(program_, effect_.currentProgram());
    for (std::size_t i = 0; i < values_.size(); ++i)
        keep(values_[i], std::bit_cast<std::uint32_t>(effect_.parameter(static_cast<int>(i))));
    keep(name_, effect_.programName());
    return same;
}

void SaveCheck::check() {
    std::optional<std::string> problem = saved_.checkWritable();
    if (problem && problem != problem_)
        tell_(*problem);
    else if (!problem && problem_)
        tell_("the session can be saved in " + saved_.folder().string() + " again");
    problem_ = std::move(problem);
    changed_ = false;
}

void SaveCheck::poll(Clock::time_point now) {
    // The comparison stands first so that it runs on each poll; changed_ carries a change over
    // until the interval has passed.
    changed_ = !sameAsLastChecked() || changed_;
    if (!changed_ || (lastCheck_ && now - *lastCheck_ < interval_))
        return;
    lastCheck_ = now;
    check();
}

} // namespace quillora::player
