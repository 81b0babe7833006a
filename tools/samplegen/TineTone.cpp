#include "tools/samplegen/TineTone.h"

#include "tools/samplegen/LowPass.h"
#include "tools/samplegen/TableFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace quillora::samplegen {
namespace {

constexpr double kBurstTopHz = 12000.0;
constexpr double kBurstRolloff = 0.7; // per harmonic above the third
constexpr double kBurstRiseSeconds = 1.5e-3;
// The knock starts a little into the contact, so that the decimation filter's
// reach keeps the row's first values near zero.
constexpr double kKnockDelaySeconds = 0.6e-3;
constexpr double kKnockRiseSeconds = 0.3e-3;
constexpr double kKnockLengthTaus = 12.0;
// The knock is a thud: noise under a low-pass, so that it shows as weight in
// the first milliseconds, not as a tick above it.
constexpr double kThudHz = 1200.0;
constexpr int kThudSections = 2;
constexpr int kPickupSections = 4;
constexpr int kSwingPoints = 64; // per period, for the harmonics of a steady swing
// Highest peak of the strike over the loop's RMS: a real note's crest, so
// that the table's peak leaves the loops their level.
constexpr double kMaxCrestDb = 11.0;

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

    for (int k = 0; k < kSwingPoints; ++k) {
        const double ph = 2.0 * std::numbers::pi * k / kSwingPoints;
        cosTable_.push_back(std::cos(ph));
        sinTable_.push_back(std::sin(ph));
    }
    plateauAmplitude_ = findPlateauAmplitude();
    swingLogSpan_ = std::log(recipe.attackAmplitude / plateauAmplitude_);
}

double TineTone::fluxSlope(double deflection) const {
    // Flux through the coil falls off as a bell around the pole, with a narrow
    // extra peak at the pole tip in the bass; the coil hears dFlux/dt.
    const double u = deflection + recipe_.pickupOffset;
    const double bell = 1.0 + u * u;
    const double e = recipe_.poleTipWidth;
    const double tip = 1.0 + (u / e) * (u / e);
    return -2.0 * u / (bell * bell) - recipe_.poleTipFlux * 2.0 * u / (e * e * tip * tip);
}

TineTone::SwingHarmonics TineTone::swingHarmonics(double swing) const {
    // Voltage of a steady swing, per unit of angular frequency.
    double re1 = 0.0, im1 = 0.0, re2 = 0.0, im2 = 0.0, power = 0.0;
    for (int k = 0; k < kSwingPoints; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const auto i2 = static_cast<std::size_t>((2 * k) % kSwingPoints);
        const double v = fluxSlope(swing * sinTable_[i]) * swing * cosTable_[i];
        re1 += v * cosTable_[i];
        im1 += v * sinTable_[i];
        re2 += v * cosTable_[i2];
        im2 += v * sinTable_[i2];
        power += v * v;
    }
    return {std::hypot(re1, im1), std::hypot(re2, im2), std::sqrt(power * kSwingPoints / 2.0)};
}

double TineTone::fluxGrowth(double swing) const {
    constexpr double kStep = 1.001;
    return std::log(swingHarmonics(swing * kStep).first / swingHarmonics(swing / kStep).first) /
           (2.0 * std::log(kStep));
}

double TineTone::findPlateauAmplitude() const {
    // The largest swing below the strike's whose second harmonic has fallen
    // to the target: found on the branch the decaying tine passes through.
    const double target = std::pow(10.0, recipe_.sustainH2Db / 20.0);
    auto excess = [&](double a) {
        const SwingHarmonics h = swingHarmonics(a);
        return h.second - target * h.first;
    };
    double hi = recipe_.attackAmplitude;
    if (excess(hi) <= 0.0)
        return hi;
    double lo = hi;
    while (excess(lo) > 0.0 && lo > 1e-7) {
        hi = lo;
        lo /= 1.1;
    }
    for (int i = 0; i < 60; ++i) {
        const double mid = std::sqrt(lo * hi);
        (excess(mid) > 0.0 ? hi : lo) = mid;
    }
    return std::sqrt(lo * hi);
}

double TineTone::swingWeight(double t) const {
    if (t >= plateauSeconds_)
        return 0.0;
    const double u = t / plateauSeconds_;
    return 1.0 - u * u * (3.0 - 2.0 * u);
}

double TineTone::swingWeightSlope(double t) const {
    if (t >= plateauSeconds_)
        return 0.0;
    const double u = t / plateauSeconds_;
    return -6.0 * u * (1.0 - u) / plateauSeconds_;
}

double TineTone::swingWeightCurve(double t) const {
    if (t >= plateauSeconds_)
        return 0.0;
    const double u = t / plateauSeconds_;
    return -6.0 * (1.0 - 2.0 * u) / (plateauSeconds_ * plateauSeconds_);
}

double TineTone::levelGain(double t, double swing) const {
    // The pickup's voltage grows with the swing; scaled by its whole level,
    // the note keeps its loudness while the overtones die away and the
    // fundamental grows into their place, as in a held tine.
    const double w = swingWeight(t);
    return std::pow(10.0, recipe_.settleDb * w / 20.0) / swingHarmonics(swing).whole;
}

double TineTone::settle(double t, double tau) const {
    if (t >= plateauSeconds_)
        return 0.0;
    const double floor = std::exp(-plateauSeconds_ / tau);
    const double q = (std::exp(-t / tau) - floor) / (1.0 - floor);
    return q * q;
}

double TineTone::gridPhase(long long index) const {
    // Phase of the fundamental taken from the index modulo one loop, so that
    // every loop repeats bit for bit whatever the rounding of long products.
    const long long k = (index * recipe_.periodsPerLoop) % gridLength_;
    return 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(gridLength_);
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
    }
    // The swing decays exponentially in shape: its logarithm moves smoothly
    // from the strike's to the plateau's.
    const double a = plateauAmplitude_ * std::exp(swingLogSpan_ * swingWeight(t));
    const double decayRate = swingLogSpan_ * swingWeightSlope(t); // d ln(swing) / dt
    if (t > recipe_.contactSeconds) {
        // A decaying swing moves the phase of the voltage's fundamental by
        // atan(rate / omega), the rate being that of the fundamental's flux,
        // which grows more slowly than the swing; the tine's phase leads by as
        // much, so that the note holds the loop's pitch all the way into it.
        const double growth = fluxGrowth(a);
        const double r = growth * decayRate / omega_;
        const double rSlope = growth * swingLogSpan_ * swingWeightCurve(t) / omega_;
        const double ph = gridPhase(index) + freePhase_ + std::atan(r);
        unit = std::sin(ph);
        unitSlope = (omega_ + rSlope / (1.0 + r * r)) * std::cos(ph);
    }
    return {a * unit, a * decayRate * unit + a * unitSlope, a};
}

double TineTone::pingAt(long long index, double fundamentalLevel) const {
    const double t = static_cast<double>(index) / rate_;
    if (t >= plateauSeconds_)
        return 0.0;
    double rise = 1.0;
    if (t < recipe_.contactSeconds)
        rise = 0.5 - 0.5 * std::cos(std::numbers::pi * t / recipe_.contactSeconds);
    const double level = fundamentalLevel * std::pow(10.0, recipe_.pingLevelDb / 20.0);
    // A free exponential decay, tapered to zero with zero slope at the plateau.
    const double u = t / plateauSeconds_;
    const double taper = (1.0 - u * u) * (1.0 - u * u);
    const double env = level * rise * std::exp(-t / recipe_.pingTauSeconds) * taper;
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

double TineTone::knockAt(long long index, double strikeLevel, double thud, double noise) const {
    const double t = static_cast<double>(index) / rate_ - kKnockDelaySeconds;
    const double length = kKnockLengthTaus * recipe_.knockTauSeconds;
    if (t < 0.0 || t >= length || t + kKnockDelaySeconds >= plateauSeconds_)
        return 0.0;
    double rise = 1.0;
    if (t < kKnockRiseSeconds)
        rise = 0.5 - 0.5 * std::cos(std::numbers::pi * t / kKnockRiseSeconds);
    const double u = t / length;
    const double shape =
        strikeLevel * rise * std::exp(-t / recipe_.knockTauSeconds) * (1.0 - u) * (1.0 - u);
    return shape * (std::pow(10.0, recipe_.knockLevelDb / 20.0) * thud +
                    std::pow(10.0, recipe_.knockEdgeDb / 20.0) * noise);
}

TineTone::KnockNoise TineTone::knockNoise(int count) const {
    // Fixed-seed generators, so every run is the same. The thud is scaled to
    // unit RMS over the knock's span; the edge is white, of unit RMS.
    KnockNoise n{std::vector<double>(static_cast<std::size_t>(count)),
                 std::vector<double>(static_cast<std::size_t>(count))};
    LowPass lowPass(kThudHz, rate_, kThudSections);
    std::uint64_t seed = 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(recipe_.row);
    auto uniform = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) * 0x1.0p-52 - 1.0;
    };
    for (std::size_t j = 0; j < n.thud.size(); ++j) {
        n.thud[j] = lowPass(uniform());
        n.edge[j] = std::sqrt(3.0) * uniform();
    }
    const auto from = static_cast<std::size_t>(kKnockDelaySeconds * rate_);
    const auto to =
        std::min(n.thud.size(),
                 static_cast<std::size_t>(
                     (kKnockDelaySeconds + kKnockLengthTaus * recipe_.knockTauSeconds) * rate_));
    double power = 0.0;
    for (std::size_t j = from; j < to; ++j)
        power += n.thud[j] * n.thud[j];
    const double scale = to > from ? std::sqrt(static_cast<double>(to - from) / power) : 0.0;
    for (double& v : n.thud)
        v *= scale;
    return n;
}

void TineTone::limitStrikePeak(std::vector<double>& out) const {
    // The smallest attenuation of the part before the loop, shaped like the
    // swing's decay (so the loop itself is untouched and the level moves
    // smoothly), that keeps every value under the crest limit.
    const auto start = static_cast<std::size_t>(recipe_.plateauIndex) * kOversampling;
    double power = 0.0;
    for (std::size_t j = start; j < start + static_cast<std::size_t>(gridLength_); ++j)
        power += out[j] * out[j];
    const double cap =
        std::sqrt(power / static_cast<double>(gridLength_)) * std::pow(10.0, kMaxCrestDb / 20.0);
    double excessDb = 0.0;
    for (std::size_t j = 0; j < start; ++j) {
        const double w = swingWeight(static_cast<double>(j) / rate_);
        if (std::fabs(out[j]) > cap && w > 0.0)
            excessDb = std::max(excessDb, 20.0 * std::log10(std::fabs(out[j]) / cap) / w);
    }
    if (excessDb == 0.0)
        return;
    for (std::size_t j = 0; j < start; ++j)
        out[j] *= std::pow(10.0, -excessDb * swingWeight(static_cast<double>(j) / rate_) / 20.0);
}

std::vector<double> TineTone::render(int count) const {
    std::vector<double> out(static_cast<std::size_t>(count));
    const double loopGain = levelGain(plateauSeconds_, plateauAmplitude_);
    for (int j = 0; j < count; ++j) {
        const Motion m = tineMotion(j);
        const double t = static_cast<double>(j) / rate_;
        const double gain = t >= plateauSeconds_ ? loopGain : levelGain(t, m.swing);
        out[static_cast<std::size_t>(j)] = fluxSlope(m.deflection) * m.velocity * gain;
    }

    // The coil's inductance against its load rolls off what the pickup hands
    // on: the sharp flux pulses of a bass strike, as the tine passes the pole
    // tip, lose their edge. The attack's extras below are set as heard.
    if (recipe_.pickupCornerHz > 0.0) {
        LowPass coil(recipe_.pickupCornerHz, rate_, kPickupSections);
        for (double& v : out)
            v = coil(v);
    }

    // Fundamental level of the loop, measured over one loop of the plateau.
    const long long start = static_cast<long long>(recipe_.plateauIndex) * kOversampling;
    double re = 0.0;
    double im = 0.0;
    for (long long j = start; j < start + gridLength_; ++j) {
        const double ph = gridPhase(j);
        re += out[static_cast<std::size_t>(j)] * std::cos(ph);
        im += out[static_cast<std::size_t>(j)] * std::sin(ph);
    }
    const double loopFundamental = 2.0 * std::hypot(re, im) / static_cast<double>(gridLength_);
    // The attack's extras are set against the fundamental of the strike, as
    // they are heard and measured; the swing's scaling moves it from the loop's.
    const double strikeRatio = levelGain(0.0, recipe_.attackAmplitude) *
                               swingHarmonics(recipe_.attackAmplitude).first /
                               (loopGain * swingHarmonics(plateauAmplitude_).first);
    const double fundamental = loopFundamental * strikeRatio;
    // The knock is set against the strike's whole level: the hammer's thud
    // grows with the blow, not with the fundamental.
    const SwingHarmonics strike = swingHarmonics(recipe_.attackAmplitude);
    const double strikeLevel = fundamental * strike.whole / strike.first;

    // The pickup's polarity puts the bigger swing on the positive side.
    double hi = 0.0;
    double lo = 0.0;
    for (double v : out) {
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    const double sign = -lo > hi ? -1.0 : 1.0;
    const KnockNoise knock = recipe_.hasKnock ? knockNoise(count) : KnockNoise{};
    for (int j = 0; j < count; ++j) {
        double& v = out[static_cast<std::size_t>(j)];
        v *= sign;
        if (recipe_.hasKnock)
            v += knockAt(j, strikeLevel, knock.thud[static_cast<std::size_t>(j)],
                         knock.edge[static_cast<std::size_t>(j)]);
        if (recipe_.hasPing)
            v += pingAt(j, fundamental);
        if (recipe_.hasBurst)
            v += burstAt(j, fundamental);
    }
    limitStrikePeak(out);
    return out;
}

} // namespace quillora::samplegen
