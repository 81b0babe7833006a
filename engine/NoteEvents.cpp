// MIDI messages of an event list, and playNote: voice choice, pitch, level,
// pan, decay, release and the sustain pedal.
#include "engine/EngineState.h"

#include "engine/KeyGroups.h"
#include "engine/NumericLimits.h"
#include "engine/PortableMath.h"

#include <cmath>

namespace quillora {

void EngineState::beginEventList() {
    queuedEvents = 0;
    pendingEvents[0] = kEventEndMark;
}

void EngineState::queueEvent(std::int32_t frame, std::int32_t key, std::int32_t velocity) {
    if (queuedEvents >= kMaxQueuedEvents)
        return;
    std::int32_t* triple = &pendingEvents[queuedEvents * 3];
    triple[0] = frame;
    triple[1] = key;
    triple[2] = velocity;
    triple[3] = kEventEndMark;
    ++queuedEvents;
}

int EngineState::handleMidiEvent(std::int32_t deltaFrames, std::uint8_t status, std::uint8_t data1,
                                 std::uint8_t data2, const Program& program) {
    switch (status & 0xF0) {
    case 0x80:
        queueEvent(deltaFrames, data1 & 0x7F, 0);
        break;
    case 0x90:
        queueEvent(deltaFrames, data1 & 0x7F, data2 & 0x7F);
        break;
    case 0xB0:
        switch (data1) {
        case 1:
            // The wheel takes over the modulator depth while above 0.05; update
            // reads it every block.
            modWheel = data2 * 0.0078;
            if (modWheel > 0.05) {
                modDepthLeft = modWheel;
                modDepthRight = program.value(kModAmt) < 0.5f ? -modWheel : modWheel;
            }
            break;
        case 7:
            channelVolume = static_cast<double>(data2 * data2) * 2e-5;
            break;
        case 64:
        case 66:
            sustainHeld = data2 & 0x40;
            if (sustainHeld == 0)
                queueEvent(deltaFrames, kHeldNote, 0);
            break;
        case 123:
        case 124:
        case 125:
        case 126:
        case 127:
            for (Voice& v : voices)
                v.levelDecay = 0.99;
            sustainHeld = 0;
            break;
        default:
            break;
        }
        break;
    case 0xC0:
        if (data1 < kNumPrograms)
            return data1;
        break;
    default:
        break;
    }
    return kNoProgramChange;
}

namespace {

// Envelope factor per frame for a rate of e^exponent nepers per second.
// NaN (a NaN program value) becomes 0, so the voice ends instead of sticking.
double decayFactor(double invSampleRate, double exponent) {
    const double d = portableExp(-invSampleRate * portableExp(exponent));
    return std::isnan(d) ? 0.0 : d;
}

} // namespace

void EngineState::playNote(int key, int velocity, const Program& program) {
    if (velocity <= 0) {
        const double releaseExponent =
            key * 0.01 + 6.0 - static_cast<double>(program.value(kRelease)) * 5.0;
        for (Voice& v : voices) {
            if (v.note != key)
                continue;
            if (sustainHeld != 0)
                v.note = kHeldNote;
            else
                v.levelDecay = decayFactor(invSampleRate, releaseExponent);
        }
        return;
    }

    int index;
    if (activeVoices < maxVoices) {
        index = activeVoices++;
    } else {
        index = 0;
        double quietest = 99.0;
        for (int i = 0; i < maxVoices; ++i) {
            if (voices[i].level < quietest) {
                quietest = voices[i].level;
                index = i;
            }
        }
    }
    Voice& v = voices[index];

    const KeyGroupChoice rows = chooseKeyGroup(keyGroups, key, velocity, keyShift);
    const KeyGroup& range = keyGroups[rows.rangeRow];
    const KeyGroup& layer = keyGroups[rows.layerRow];

    // In 64 bits: a direct call may pass any key.
    const long long offset = static_cast<long long>(key) - 60;
    const double detuneStep = static_cast<double>((offset * offset) % 13) - 6.5;
    const double semitones =
        (static_cast<double>(key) - range.rootKey) + detuneStep * detuneAmount + fineTune;
    const double ratio = portableExp(semitones * 0.05776226505);
    // A step longer than the loop would jump past the loop end at the wrap and
    // read outside the tone; the limit also keeps the step within 32 bits.
    const double maxIncrement = (layer.loopLength - 1) * 65536.0;
    double increment = ratio * (invSampleRate * kSampleRateOfTable) * 65536.0;
    if (!(increment > 0.0))
        increment = 0.0;
    if (increment > maxIncrement)
        increment = maxIncrement;
    v.increment = static_cast<std::int32_t>(increment);
    v.fraction = 0;

    v.position = layer.firstSample;
    v.loopEnd = layer.lastSample - 1;
    v.loopLength = layer.loopLength;

    double level =
        portablePow(velocity * 0.0078, velocityExponent) * (2.0 * velocityExponent + 3.0);
    if (key > 60)
        level *= portableExp((60 - static_cast<double>(key)) * 0.01);
    v.level = limitMagnitude(level, kCoefficientLimit);

    v.note = key;

    const double k = key < 12 ? 12.0 : (key > 108 ? 108.0 : static_cast<double>(key));
    v.gainRight = channelVolume * spread * (k - 60.0) + channelVolume;
    v.gainLeft = 2.0 * channelVolume - v.gainRight;

    const double d = k < 44.0 ? 44.0 : k;
    v.levelDecay = decayFactor(invSampleRate,
                               d * 0.03 - 1.0 - static_cast<double>(program.value(kDecay)) * 2.0);

    publishActiveVoices();
}

} // namespace quillora
