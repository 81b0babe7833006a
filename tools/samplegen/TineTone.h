// One row's tone at the oversampled rate: a hammer's half-sine contact starts
// the tine, whose deflection settles to a plateau amplitude; the pickup's
// nonlinear flux law turns deflection and velocity into voltage; a short
// inharmonic tine mode rings in the attack, and in the treble a burst of pickup
// harmonics marks the strike; both are gone before the loop. From
// the recipe's plateau index on, the signal repeats exactly every loop.
// Calls nothing but the C++ maths library.
#pragma once

#include "tools/samplegen/ToneRecipe.h"

#include <vector>

namespace quillora::samplegen {

class TineTone {
public:
    explicit TineTone(const ToneRecipe& recipe);

    // Pickup voltage at oversampled indices 0 .. count - 1 (index 0 is the
    // strike), in arbitrary units.
    std::vector<double> render(int count) const;

private:
    struct Motion {
        double deflection;
        double velocity;
    };
    Motion tineMotion(long long index) const;
    double pickupVoltage(const Motion& m) const;
    double pingAt(long long index, double fundamentalLevel) const;
    double burstAt(long long index, double fundamentalLevel) const;
    double settle(double t, double tau) const; // 1 at the strike, 0 with zero slope at the plateau
    double settleSlope(double t, double tau) const;
    double gridPhase(long long index) const;

    ToneRecipe recipe_;
    double rate_;
    double omega_;        // tine fundamental, rad/s
    double contactOmega_; // pi / contact time
    double freeAmplitude_;
    double freePhase_;
    double plateauSeconds_;
    long long gridLength_; // oversampled samples per loop
};

} // namespace quillora::samplegen
