#include "tools/samplegen/TineTone.h"

#include "tools/samplegen/TableFormat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillora::samplegen {
namespace {

constexpr double kBurstTopHz = 12000.0;
constexpr double kBurstRolloff = 0.7; // per harmonic above the third
constexpr double kBurstRiseSeconds = 1.5e-3;

} // namespace

TineTone::TineTone(const ToneRecipe& recipe)
    : recipe_(recipe), rate_(static_cast<double>(kTableRate) * kOversampling),
      omega_(2.0 * std::numbers::pi * recipe.fundamentalHz),
      contactOmega_(std::numbers::pi / recipe.contactSeconds),
      plateauSeconds_(static_cast<double>(recipe.plateauIndex) / kTableRate),
      gridLength_(static_cast<long long>(recipe.loopLength) * kOversampling) {
    // Undamped tine under a half-sine force: after contact it swings freely;
    // match deflection and velocity there and scale the swing to 1.
    const double t = recipe.contactSeconds;
    const double d = omega_ * omega_ - contactOmega_ * contactOmega_;
    const double x =
        (std::sin(contactOmega_ * t) - contactOmega_ / omega_ * std::sin(omega_ * t)) / d;
    const double v = contactOmega_ * (std::cos(contactOmega_ * t) - std::cos(omega_ * t)) / d;
    freeAmplitude_ = std::hypot(x, v / omega_);
    freePhase_ = std::atan2(x, v / omega_) - omega_ * t;
}

double TineTone::gridPhase(long long index) const {
    // Phase of the fundamental taken from the index modulo one loop, so that
    // every loop repeats bit for bit whatever the rounding of long products.
    const long long k = (index * recipe_.periodsPerLoop) % gridLength_;
    return 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(gridLength_);
}

double TineTone::settle(double t, double tau) const {
    if (t >= plateauSeconds_)
        return 0.0;
    const double floor = std::exp(-plateauSeconds_ / tau);
    const double q = (std::exp(-t / tau) - floor) / (1.0 - floor);
    return q * q;
}

double TineTone::settleSlope(double t, double tau) const {
    if (t >= plateauSeconds_)
        return 0.0;
    const double floor = std::exp(-plateauSeconds_ / tau);
    const double e = std::exp(-t / tau);
    const double q = (e - floor) / (1.0 - floor);
    return 2.0 * q * (-e / tau) / (1.0 - floor);
}

TineTone::Motion TineTone::tineMotion(long long index) const {
    const double t = static_cast<double>(index) / rate_;
    double unit = 0.0;
    double unitSlope = 0.0;
    if (t <= recipe_.contactSeconds) {
        const double d = (omega_ * omega_ - contactOmega_ * contactOmega_) * freeAmplitude_;
        const double wt = gridPhase(index);
        unit = (std::sin(contactOmega_ * t) - contactOmega_ / omega_ * std::sin(wt)) / d;
        unitSlope = contactOmega_ * (std::cos(contactOmega_ * t) - std::cos(wt)) / d;
    } else {
        const double ph = gridPhase(index) + freePhase_;
        unit = std::sin(ph);
        unitSlope = omega_ * std::cos(ph);
    }
    const double tau = plateauSeconds_ / 2.0;
    const double span = recipe_.attackAmplitude - recipe_.plateauAmplitude;
    const double a = recipe_.plateauAmplitude + span * settle(t, tau);
    const double aSlope = span * settleSlope(t, tau);
    return {a * unit, aSlope * unit + a * unitSlope};
}

double TineTone::pickupVoltage(const Motion& m) const {
    // Flux through the coil falls off as a bell around the pole, with a narrow
    // extra peak at the pole tip in the bass; the coil hears dFlux/dt.
    const double u = m.deflection + recipe_.pickupOffset;
    const double bell = 1.0 + u * u;
    const double e = recipe_.poleTipWidth;
    const double tip = 1.0 + (u / e) * (u / e);
    const double dFlux =
        -2.0 * u / (bell * bell) - recipe_.poleTipFlux * 2.0 * u / (e * e * tip * tip);
    return dFlux * m.velocity;
}

double TineTone::pingAt(long long index, double fundamentalLevel) const {
    const double t = static_cast<double>(index) / rate_;
    if (t >= plateauSeconds_)
        return 0.0;
    double rise = 1.0;
    if (t < recipe_.contactSeconds)
        rise = 0.5 - 0.5 * std::cos(std::numbers::pi * t / recipe_.contactSeconds);
    const double level = fundamentalLevel * std::pow(10.0, recipe_.pingLevelDb / 20.0);
    const double env = level * rise * settle(t, recipe_.pingTauSeconds);
    const double wm = 2.0 * std::numbers::pi * recipe_.pingRatio * recipe_.fundamentalHz * t;
    const double w1 = 2.0 * std::numbers::pi * recipe_.fundamentalHz * t;
    return env * (std::sin(wm) + recipe_.pingSideband1 * (std::sin(wm + w1) + std::sin(wm - w1)) +
                  recipe_.pingSideband2 * (std::sin(wm + 2.0 * w1) + std::sin(wm - 2.0 * w1)));
}

double TineTone::burstAt(long long index, double fundamentalLevel) const {
    const double t = static_cast<double>(index) / rate_;
    if (t >= plateauSeconds_)
        return 0.0;
    // A rise slower than the treble's contact keeps the band-limited start
    // of the row near zero.
    const double riseTime = std::max(recipe_.contactSeconds, kBurstRiseSeconds);
    double rise = 1.0;
    if (t < riseTime)
        rise = 0.5 - 0.5 * std::cos(std::numbers::pi * t / riseTime);
    // settle() is squared: twice the time constant gives about e^(-t/tau).
    const double env = fundamentalLevel * std::pow(10.0, recipe_.burstLevelDb / 20.0) * rise *
                       settle(t, 2.0 * recipe_.burstTauSeconds);
    const double phase = gridPhase(index) + freePhase_;
    // From the third harmonic up: the burst is heard as a brighter edge, not
    // as an octave.
    double sum = 0.0;
    double weight = 1.0;
    for (int k = 3; k * recipe_.fundamentalHz < kBurstTopHz; ++k) {
        sum += weight * std::sin(k * phase);
        weight *= kBurstRolloff;
    }
    return env * sum;
}

std::vector<double> TineTone::render(int count) const {
    std::vector<double> out(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        out[static_cast<std::size_t>(j)] = pickupVoltage(tineMotion(j));

    // Fundamental level of the loop, measured over one loop of the plateau.
    const long long start = static_cast<long long>(recipe_.plateauIndex) * kOversampling;
    double re = 0.0;
    double im = 0.0;
    for (long long j = start; j < start + gridLength_; ++j) {
        const double ph = gridPhase(j);
        re += out[static_cast<std::size_t>(j)] * std::cos(ph);
        im += out[static_cast<std::size_t>(j)] * std::sin(ph);
    }
    const double fundamental = 2.0 * std::hypot(re, im) / static_cast<double>(gridLength_);

    // The pickup's polarity puts the bigger swing on the positive side.
    double hi = 0.0;
    double lo = 0.0;
    for (double v : out) {
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    const double sign = -lo > hi ? -1.0 : 1.0;
    for (int j = 0; j < count; ++j) {
        double& v = out[static_cast<std::size_t>(j)];
        v *= sign;
        if (recipe_.hasPing)
            v += pingAt(j, fundamental);
        if (recipe_.hasBurst)
            v += burstAt(j, fundamental);
    }
    return out;
}

} // namespace quillora::samplegen
