#include "tools/samplegen/ToneRecipe.h"

#include "tools/samplegen/KeyGroupRows.h"
#include "tools/samplegen/TableFormat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillora::samplegen {
namespace {

// The tine and its pickup. Bass tines swing across the pole (small offset,
// large amplitude: even harmonics, bark) and pass a narrow flux peak at the
// pole's tip, whose sharp pulses carry the held note's upper harmonics; a
// coil rolls them off above the band. Treble tines move little on the flank
// of the flux bell and sound almost pure.
struct Pickup {
    double amplitude;    // medium layer's tine amplitude at the strike, in pickup widths
    double offset;       // the tine's rest position against the pole
    double tipFlux;      // the narrow flux peak at the pole tip; 0 for none
    double tipWidth;     // narrower: a sharper pulse as the tine passes it
    double coilCornerHz; // 0: the coil's roll-off lies above what the range plays
    double softStrike;   // tine amplitude of the soft and hard layers re medium
    double hardStrike;
};

// The loop's timbre: its H2 re H1 for the medium layer; the hard layer's loop
// is this spread brighter, the soft one darker. Roots 36 to 48 hold the
// middle of what a real note passes through from 1 to 4 s, so that no moment
// of it is far off; higher roots a real note at about 1.5 to 2 s.
struct Sustain {
    double h2Db;
    double spreadDb;
};

// The inharmonic attack partial, soft / medium / hard, re the strike's
// fundamental; NAN where it lies above the band. Short rows must ring it out
// before their early loops, so it decays faster there than its time constant.
struct Bell {
    double softDb;
    double mediumDb;
    double hardDb;
    double tauMs;
    double sideband1; // pickup intermodulation at +-1 and +-2 f0
    double sideband2;
};

// The hammer's thud and its faint broadband edge, re the medium strike's
// level; NAN for none.
struct Knock {
    double thudDb;
    double edgeDb;
};

// Fast-decaying pickup harmonics that mark a treble strike, medium layer, re
// the strike's fundamental; NAN for none. The two top ranges have none: the
// engine's interpolation would mirror them into lines that are not partials.
struct Burst {
    double levelDb;
    double tauMs;
};

struct RangeShape {
    Pickup pickup;
    Sustain sustain;
    Bell bell;
    Knock knock;
    Burst burst;
};

constexpr Bell kNoBell{NAN, NAN, NAN, 0.0, 0.0, 0.0};
constexpr Knock kNoKnock{NAN, NAN};
constexpr Burst kNoBurst{NAN, 0.0};

// Roots 36 .. 96. Higher ranges spread their strikes wider because their
// pickups respond less to the amplitude.
constexpr std::array<RangeShape, kNumRanges> kRanges{{
    {{1.22, 0.12, 0.03, 0.08, 2300.0, 0.62, 1.37},
     {0.3, 0.5},
     {-19.0, -1.0, -24.0, 90.0, 0.10, 0.55},
     {-12.0, -37.6},
     kNoBurst},
    {{0.69, 0.12, 0.01, 0.08, 3000.0, 0.775, 2.0},
     {-2.8, 0.5},
     {-22.0, -17.0, -24.0, 90.0, 0.10, 0.55},
     {-15.0, -41.0},
     kNoBurst},
    {{0.55, 0.12, 0.005, 0.06, 3000.0, 0.71, 1.8},
     {-7.1, 0.5},
     {-39.0, -31.0, -25.0, 90.0, 0.10, 0.30},
     {-20.0, -48.0},
     kNoBurst},
    {{1.08, 0.285, 0.003, 0.15, 3000.0, 0.6, 1.4},
     {-8.4, 0.8},
     {-40.0, -32.0, -26.0, 90.0, 0.10, 0.20},
     kNoKnock,
     kNoBurst},
    {{0.802, 0.375, 0.0, 0.3, 0.0, 0.6, 1.45},
     {-14.1, 1.5},
     {-49.5, -41.5, -35.5, 75.0, 0.20, 0.06},
     kNoKnock,
     kNoBurst},
    {{0.561, 0.475, 0.0, 0.3, 0.0, 0.55, 1.55},
     {-27.0, 0.8},
     {-65.0, -57.0, -51.0, 42.0, 0.20, 0.06},
     kNoKnock,
     kNoBurst},
    {{0.469, 0.525, 0.0, 0.3, 0.0, 0.5, 1.6},
     {-32.0, 0.8},
     {-70.0, -62.0, -56.0, 42.0, 0.20, 0.06},
     kNoKnock,
     kNoBurst},
    {{0.309, 0.55, 0.0, 0.3, 0.0, 0.42, 1.6}, {-43.0, 1.5}, kNoBell, kNoKnock, {-28.5, 25.0}},
    {{0.192, 0.575, 0.0, 0.3, 0.0, 0.85, 1.6}, {-51.4, 0.8}, kNoBell, kNoKnock, {-30.0, 25.0}},
    {{0.12, 0.675, 0.0, 0.3, 0.0, 0.6, 3.0}, {-51.4, 1.5}, kNoBell, kNoKnock, kNoBurst},
    {{0.06, 0.70, 0.0, 0.3, 0.0, 0.6, 4.0}, {-62.0, 1.5}, kNoBell, kNoKnock, kNoBurst},
}};

struct LayerShape {
    double settleDb;     // the strike's level above the loop's
    double sustainShift; // loop brightness, in units of the range's spread
    double knockShiftDb; // knock re the medium layer, each re its own strike
    double burstShiftDb; // fast harmonics re the medium layer
};

constexpr std::array<LayerShape, kRowsPerRange> kLayers{{
    {0.5, -1.0, -4.0, -20.0},
    {0.75, 0.0, 0.0, 0.0},
    {1.0, 1.0, -4.0, 10.0},
}};
// The two top ranges have one tone for soft and medium; it sits between them.
constexpr LayerShape kSharedSoftMedium{0.6, -0.5, -2.0, -12.0};

constexpr double kKnockTauSeconds = 1.0e-3;
constexpr double kPingRatio = 19.47;
constexpr double kBassContactSeconds = 3.0e-3;
// Samples between the plateau and the loop start: room for the decimation
// filter's reach and the engine's 50-sample cross-fade source.
constexpr int kPlateauLead = 150;

} // namespace

ToneRecipe toneRecipeForRow(int row) {
    const KeyGroupRow& kg = kKeyGroupRows[static_cast<std::size_t>(row)];
    const int range = row / kRowsPerRange;
    const RangeShape& rs = kRanges[static_cast<std::size_t>(range)];
    const bool shared =
        row + 1 < static_cast<int>(kKeyGroupRows.size()) && sharesStretchWithPreviousRow(row + 1);
    const LayerShape& ls =
        shared ? kSharedSoftMedium : kLayers[static_cast<std::size_t>(row % kRowsPerRange)];

    ToneRecipe r;
    r.row = row;
    r.rootKey = rootKeyOfRow(row);
    r.length = kg.lastSample - kg.firstSample + 1;
    r.loopLength = kg.loopLength;
    // A seamless loop holds whole periods, so the pitch is the grid line
    // nearest to the equal-tempered root.
    const double et = 440.0 * std::pow(2.0, (r.rootKey - 69) / 12.0);
    r.periodsPerLoop = std::max(1, static_cast<int>(std::lround(et * r.loopLength / kTableRate)));
    r.fundamentalHz = r.periodsPerLoop * static_cast<double>(kTableRate) / r.loopLength;
    r.plateauIndex = r.length - 1 - r.loopLength - kPlateauLead;

    const int layer = row % kRowsPerRange;
    const Pickup& pu = rs.pickup;
    const double strike = shared       ? 0.5 * (pu.softStrike + 1.0)
                          : layer == 0 ? pu.softStrike
                          : layer == 2 ? pu.hardStrike
                                       : 1.0;
    r.attackAmplitude = pu.amplitude * strike;
    r.sustainH2Db = rs.sustain.h2Db + ls.sustainShift * rs.sustain.spreadDb;
    r.settleDb = ls.settleDb;
    r.pickupOffset = pu.offset;
    r.poleTipFlux = pu.tipFlux;
    r.poleTipWidth = pu.tipWidth;
    r.pickupCornerHz = pu.coilCornerHz;

    // Harder strikes are shorter; the hammer must leave before the tine swings back.
    const double contact =
        kBassContactSeconds * std::pow(0.2, (r.rootKey - 36) / 60.0) * std::pow(strike, -0.3);
    r.contactSeconds = std::min(contact, 0.45 / r.fundamentalHz);

    const Bell& bell = rs.bell;
    r.hasPing = !std::isnan(bell.mediumDb);
    if (r.hasPing) {
        r.pingRatio = kPingRatio;
        r.pingLevelDb = shared       ? 0.5 * (bell.softDb + bell.mediumDb)
                        : layer == 0 ? bell.softDb
                        : layer == 2 ? bell.hardDb
                                     : bell.mediumDb;
        r.pingTauSeconds = bell.tauMs * 1e-3;
        r.pingSideband1 = bell.sideband1;
        r.pingSideband2 = bell.sideband2;
    }
    r.hasKnock = !std::isnan(rs.knock.thudDb);
    if (r.hasKnock) {
        r.knockLevelDb = rs.knock.thudDb + ls.knockShiftDb;
        r.knockEdgeDb = rs.knock.edgeDb + ls.knockShiftDb;
        r.knockTauSeconds = kKnockTauSeconds;
    }
    r.hasBurst = !std::isnan(rs.burst.levelDb);
    if (r.hasBurst) {
        r.burstLevelDb = rs.burst.levelDb + ls.burstShiftDb;
        r.burstTauSeconds = rs.burst.tauMs * 1e-3;
    }
    return r;
}

} // namespace quillora::samplegen
