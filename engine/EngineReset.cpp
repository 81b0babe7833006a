// Construction, reset and the smoothers' life cycle of EngineState.
#include "engine/EngineState.h"

#include "engine/KeyGroups.h"
#include "engine/SampleTable.h"

namespace quillora {

EngineState::EngineState()
    : keyGroups(kKeyGroupTable.data()), samples(sharedSampleTable()),
      stretch(std::make_unique<StretchBuffer>()) {
    reset();
}

void EngineState::reset() {
    // An end mark in slot 0 makes the queue read as empty, whatever older triples lie behind it.
    pendingEvents[0] = kEventEndMark;
    queuedEvents = 0;
    resetKeepingQueuedEvents();
}

void EngineState::resetKeepingQueuedEvents() {
    sustainHeld = 0;
    activeVoices = 0;
    maxVoices = 0;
    keyShift = 0;
    lfoSin = 0.0;
    lfoCos = 1.0;
    // The same level as controller 7 at 100: 100 * 100 * 2e-5 = 0.2.
    channelVolume = 0.2;
    spread = 0.0;
    lfoStep = 0.0;
    modDepthLeft = 0.0;
    modDepthRight = 0.0;
    trebleGain = 0.0;
    trebleCoeff = 0.0;
    trebleLowLeft = 0.0;
    trebleLowRight = 0.0;
    fineTune = 0.0;
    detuneAmount = 0.0;
    drive = 0.0;
    velocityExponent = 0.0;
    masterGain = 0.0;
    invSampleRate = 0.0;
    modWheel = 0.0;
    voices.fill(Voice{});
    // With snap set, the next step takes its target outright instead of gliding from the value
    // held before the reset.
    if (trebleSmoother)
        trebleSmoother->snap = true;
    if (volumeSmoother)
        volumeSmoother->snap = true;
    // Other threads read only the published copy, so the zeroed count must be stored there too.
    publishActiveVoices();
}

// A new Smoother starts with snap set, so its first step jumps to the target.
void EngineState::startSmoothers(float sampleRate) {
    trebleSmoother = Smoother::create(sampleRate);
    volumeSmoother = Smoother::create(sampleRate);
}

void EngineState::stopSmoothers() {
    trebleSmoother.reset();
    volumeSmoother.reset();
}

} // namespace quillora
