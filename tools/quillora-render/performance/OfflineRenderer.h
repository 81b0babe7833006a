// Plays a MidiSequence through an effect that is already resumed, block by
// block as a sequencer does, then renders the release tail until the sound
// has died away. Talks to the effect only through its record and dispatcher.
#pragma once

#include "MidiSequence.h"
#include "vst/VstAbi.h"

#include <atomic>
#include <functional>

namespace quillora::render {

struct RenderSettings {
    double sampleRate = 48000.0;
    int blockSize = 512;
    double maxTailSeconds = 8.0; // then all notes are stopped and faded
};

struct RenderProgress {
    double seconds;  // rendered so far
    double fraction; // of the performance, 1 during the tail
};

class OfflineRenderer {
public:
    using BlockSink = std::function<void(const float* left, const float* right, int frames)>;
    using ProgressSink = std::function<void(const RenderProgress&)>;

    OfflineRenderer(vst::AEffect* effect, const RenderSettings& settings);

    // Returns the number of frames rendered; stops early (answering false
    // through `completed`) once `cancel` is set.
    long long render(const MidiSequence& sequence, const BlockSink& sink,
                     const ProgressSink& progress, const std::atomic<bool>& cancel,
                     bool* completed);

private:
    vst::AEffect* effect_;
    RenderSettings settings_;
};

} // namespace quillora::render
