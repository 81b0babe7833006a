// A plain playback of the prepared table for listening to samplegen's output
// without the plug-in: the engine's load-time loop cross-fade, its 16.16
// fixed-point stepping, linear interpolation, wrap rule and per-key decay,
// without overdrive, treble, modulation or panning. Offline only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillora::samplegen {

struct AuditionNote {
    double start; // seconds
    double length;
    int key;
    int velocity;
};

class AuditionPlayer {
public:
    AuditionPlayer(std::span<const std::int16_t> table, double sampleRate);

    // Mono mix of the notes, full scale 1.0.
    std::vector<double> render(std::span<const AuditionNote> notes, double seconds) const;

private:
    std::vector<std::int16_t> table_;
    double sampleRate_;
};

} // namespace quillora::samplegen
