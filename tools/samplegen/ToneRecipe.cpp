#include "tools/samplegen/ToneRecipe.h"

#include "tools/samplegen/KeyGroupRows.h"
#include "tools/samplegen/TableFormat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillora::samplegen {
namespace {

struct RangeShape {
    double amplitude; // medium-layer tine amplitude at the strike
    double offset;
    double poleTipFlux;
    double
        poleTipWidth; // narrower: a sharper pulse as the tine passes the tip, more upper harmonics
    double pickupCornerHz; // 0: the coil's roll-off lies above what the range plays
    double softStrike;     // tine amplitude of the soft and hard layers re medium
    double hardStrike;
    double sustainH2Db;     // medium layer's loop: H2 re H1 about 1.5 to 2 s into a real note
    double sustainSpreadDb; // the hard layer's loop this much brighter, the soft one darker
    // The attack partial at the strike, soft / medium / hard; NAN where it
    // lies above the band. The bass's short soft and medium rows must ring it
    // out before their early loops, so they strike it harder.
    double pingSoftDb;
    double pingDb;
    double pingHardDb;
    double pingTauMs;
    double sideband1;
    double sideband2;
    double knockDb;     // medium layer's hammer thud; NAN for no knock
    double knockEdgeDb; // its broadband edge
    double burstDb;     // medium layer's fast pickup harmonics; NAN for none
    double burstTauMs;
};

// Roots 36 .. 96. Bass tines swing across the pole (small offset, large
// amplitude: even harmonics, bark); treble tines move little on the flank of
// the flux bell and sound almost pure, so there the strike shows mostly in a
// short burst of pickup harmonics. Higher ranges spread their strikes wider
// because their pickups respond less to the amplitude. The two top ranges
// have no burst: the engine's interpolation would mirror its harmonics into
// lines that are not partials of the note.
constexpr std::array<RangeShape, kNumRanges> kRanges{{
    {1.22, 0.12, 0.03, 0.08, 3000.0, 0.62, 1.37, 0.3, 0.5, -19.0, -1.0, -24.0, 90.0, 0.10, 0.55,
     -12.0, -37.6, NAN, 0.0},
    {0.69, 0.12, 0.01, 0.08, 3000.0, 0.775, 2.0, -2.8, 0.5, -22.0, -17.0, -24.0, 90.0, 0.10, 0.55,
     -15.0, -41.0, NAN, 0.0},
    {0.55, 0.12, 0.005, 0.06, 3000.0, 0.71, 1.8, -7.1, 0.5, -39.0, -31.0, -25.0, 90.0, 0.10, 0.30,
     -20.0, -48.0, NAN, 0.0},
    {1.08, 0.285, 0.003, 0.15, 3000.0, 0.6, 1.4, -8.4, 0.8, -40.0, -32.0, -26.0, 90.0, 0.10, 0.20,
     NAN, NAN, NAN, 0.0},
    {0.802, 0.375, 0.0, 0.3, 0.0, 0.6, 1.45, -14.1, 1.5, -49.5, -41.5, -35.5, 75.0, 0.20, 0.06, NAN,
     NAN, NAN, 0.0},
    {0.561, 0.475, 0.0, 0.3, 0.0, 0.55, 1.55, -27.0, 0.8, -65.0, -57.0, -51.0, 42.0, 0.20, 0.06,
     NAN, NAN, NAN, 0.0},
    {0.469, 0.525, 0.0, 0.3, 0.0, 0.5, 1.6, -32.0, 0.8, -70.0, -62.0, -56.0, 42.0, 0.20, 0.06, NAN,
     NAN, NAN, 0.0},
    {0.309, 0.55, 0.0, 0.3, 0.0, 0.42, 1.6, -43.0, 1.5, NAN, NAN, NAN, 0.0, 0.0, 0.0, NAN, NAN,
     -28.5, 25.0},
    {0.192, 0.575, 0.0, 0.3, 0.0, 0.85, 1.6, -51.4, 0.8, NAN, NAN, NAN, 0.0, 0.0, 0.0, NAN, NAN,
     -30.0, 25.0},
    {0.12, 0.675, 0.0, 0.3, 0.0, 0.6, 3.0, -51.4, 1.5, NAN, NAN, NAN, 0.0, 0.0, 0.0, NAN, NAN, NAN,
     0.0},
    {0.06, 0.70, 0.0, 0.3, 0.0, 0.6, 4.0, -62.0, 1.5, NAN, NAN, NAN, 0.0, 0.0, 0.0, NAN, NAN, NAN,
     0.0},
}};

struct LayerShape {
    double settleDb;     // the strike's level above the loop's
    double sustainShift; // loop brightness, in units of the range's spread
    double knockShiftDb; // knock re the medium layer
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
    const double strike = shared       ? 0.5 * (rs.softStrike + 1.0)
                          : layer == 0 ? rs.softStrike
                          : layer == 2 ? rs.hardStrike
                                       : 1.0;
    r.attackAmplitude = rs.amplitude * strike;
    r.sustainH2Db = rs.sustainH2Db + ls.sustainShift * rs.sustainSpreadDb;
    r.settleDb = ls.settleDb;
    r.pickupOffset = rs.offset;
    r.poleTipFlux = rs.poleTipFlux;
    r.poleTipWidth = rs.poleTipWidth;
    r.pickupCornerHz = rs.pickupCornerHz;

    // Harder strikes are shorter; the hammer must leave before the tine swings back.
    const double contact =
        kBassContactSeconds * std::pow(0.2, (r.rootKey - 36) / 60.0) * std::pow(strike, -0.3);
    r.contactSeconds = std::min(contact, 0.45 / r.fundamentalHz);

    r.hasPing = !std::isnan(rs.pingDb);
    if (r.hasPing) {
        r.pingRatio = kPingRatio;
        r.pingLevelDb = shared       ? 0.5 * (rs.pingSoftDb + rs.pingDb)
                        : layer == 0 ? rs.pingSoftDb
                        : layer == 2 ? rs.pingHardDb
                                     : rs.pingDb;
        r.pingTauSeconds = rs.pingTauMs * 1e-3;
        r.pingSideband1 = rs.sideband1;
        r.pingSideband2 = rs.sideband2;
    }
    r.hasKnock = !std::isnan(rs.knockDb);
    if (r.hasKnock) {
        r.knockLevelDb = rs.knockDb + ls.knockShiftDb;
        r.knockEdgeDb = rs.knockEdgeDb + ls.knockShiftDb;
        r.knockTauSeconds = kKnockTauSeconds;
    }
    r.hasBurst = !std::isnan(rs.burstDb);
    if (r.hasBurst) {
        r.burstLevelDb = rs.burstDb + ls.burstShiftDb;
        r.burstTauSeconds = rs.burstTauMs * 1e-3;
    }
    return r;
}

} // namespace quillora::samplegen
