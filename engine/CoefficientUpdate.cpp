// update: the current program's thirteen values turned into coefficients.
// Every formula is applied as it stands; only results that would overflow, give
// NaN or an out-of-range integer are limited (see Limits.h). The exponentials
// are taken again only when their arguments change.
#include "engine/EngineState.h"

#include "engine/NumericLimits.h"

namespace quillora {

void EngineState::update(const Program& program, float sampleRate) {
    auto p = [&](int index) { return static_cast<double>(program.value(index)); };

    const float rate = usableSampleRate(sampleRate);
    invSampleRate = 1.0 / rate;

    keyShift = truncLimited(p(kHardness) * 12.0 - 6.0, -kKeyShiftLimit, kKeyShiftLimit);

    const double treble = p(kTreble);
    trebleGain = limitMagnitude(treble * 4.0 * treble - 1.0, kCoefficientLimit);
    trebleCoeff = 1.0 - trebleExp(-invSampleRate * (treble > 0.5 ? 14000.0 : 5000.0));

    lfoStep = limitMagnitude(lfoRateExp(p(kModRate) * 6.22 - 2.61) * (invSampleRate * 6.283),
                             kMaxLfoStep);

    const double modAmt = p(kModAmt);
    if (modWheel > 0.05) {
        modDepthLeft = modWheel;
        modDepthRight = modAmt < 0.5 ? -modWheel : modWheel;
    } else {
        const double depth = limitMagnitude(2.0 * modAmt - 1.0, kCoefficientLimit);
        modDepthLeft = depth;
        modDepthRight = modAmt >= 0.5 ? depth : -depth;
    }

    drive = limitMagnitude(p(kOverdrive) * 1.8, kCoefficientLimit);

    const double velSens = p(kVelSens);
    double exponent = velSens + 1.0 + velSens;
    if (velSens < 0.25)
        exponent -= 0.75 - velSens * 3.0;
    velocityExponent = limitMagnitude(exponent, kCoefficientLimit);

    fineTune = limitMagnitude(p(kTuning) - 0.5, kCoefficientLimit);
    const double random = p(kRandom);
    detuneAmount = limitMagnitude(random * 0.077 * random, kCoefficientLimit);

    // More than 32 would index past the voices; fewer than 1 could never sound.
    maxVoices = truncLimited(1.0 - truncToInt32(p(kMaxPoly) * -31.9), 1, kNumVoices);
    spread = limitMagnitude(p(kStereo) * 0.03, kCoefficientLimit);

    const float volume = program.value(kVolume);
    masterGain = limitMagnitude(static_cast<double>(volume * volume), kCoefficientLimit);
}

} // namespace quillora
