// One row's tone at the oversampled rate: a hammer's half-sine contact starts
// the tine with a thud; its swing then decays from the strike's to the one the
// loop holds, so the tone purifies the way a tine does, while the note keeps
// its loudness: the pickup's nonlinear flux law turns deflection and velocity
// into voltage, which is scaled by its whole level, so the fundamental grows
// into the place of the dying overtones. A coil rolls the bass pickups off. A
// short inharmonic tine mode rings in the attack, and in the treble a burst of
// pickup harmonics marks the strike; both are gone before the loop. From the
// recipe's plateau index on, the signal repeats exactly every loop. Calls
// nothing but the C++ maths library.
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
        double swing; // the slowly varying amplitude of the deflection
    };
    struct SwingHarmonics {
        double first;
        double second;
        double whole; // root of the power of all harmonics, on the scale of the two above
    };
    Motion tineMotion(long long index) const;
    double fluxSlope(double deflection) const;
    SwingHarmonics swingHarmonics(double swing) const;
    // d ln(fundamental) / d ln(swing): how fast the fundamental's flux grows with the swing
    double fluxGrowth(double swing) const;
    double findPlateauAmplitude() const;
    double swingWeight(double t) const; // 1 at the strike, 0 with zero slope at the plateau
    double swingWeightSlope(double t) const;
    double swingWeightCurve(double t) const; // second derivative
    double levelGain(double t, double swing) const;
    double pingAt(long long index, double fundamentalLevel) const;
    double burstAt(long long index, double fundamentalLevel) const;
    struct KnockNoise {
        std::vector<double> thud; // low-passed
        std::vector<double> edge; // white
    };
    double knockAt(long long index, double strikeLevel, double thud, double noise) const;
    KnockNoise knockNoise(int count) const;
    void limitStrikePeak(std::vector<double>& out) const;
    double settle(double t, double tau) const; // 1 at the strike, 0 with zero slope at the plateau
    double gridPhase(long long index) const;

    ToneRecipe recipe_;
    double rate_;
    double omega_;        // tine fundamental, rad/s
    double contactOmega_; // pi / contact time
    double freeAmplitude_;
    double freePhase_;
    double plateauSeconds_;
    long long gridLength_; // oversampled samples per loop
    std::vector<double> cosTable_;
    std::vector<double> sinTable_;
    double plateauAmplitude_;
    double swingLogSpan_; // log(attack / plateau amplitude)
};

} // namespace quillora::samplegen
