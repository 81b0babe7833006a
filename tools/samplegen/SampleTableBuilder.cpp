/*
 * Builds the table in two passes over the key group rows. The first works in floating point: each
 * tone is rendered oversampled, decimated, trimmed at the strike, brought to unit loop RMS and
 * written at its row's place. After one common scaling and rounding, the second pass works on the
 * integers, because only there can loops be made to match exactly.
 */
#include "tools/samplegen/SampleTableBuilder.h"

#include "tools/samplegen/Decimator.h"
#include "tools/samplegen/KeyGroupRows.h"
#include "tools/samplegen/StrikeLevel.h"
#include "tools/samplegen/TableFormat.h"
#include "tools/samplegen/TineTone.h"
#include "tools/samplegen/ToneRecipe.h"

#include <algorithm>
#include <cmath>

namespace quillora::samplegen {
namespace {

// Where the rounding noise of the synthesis is replaced by an exact copy of
// the previous loop: late enough that the decimation filter has settled.
constexpr int kExactFrom = 80;

// Measures the last loopLength samples but one: a tone of 1000 with a loop of 200 covers 799 to
// 998. The tone must be longer than its loop.
double loopRms(const std::vector<double>& tone, int loopLength) {
    const int n = static_cast<int>(tone.size());
    double sum = 0.0;
    for (int i = n - 1 - loopLength; i < n - 1; ++i)
        sum += tone[static_cast<std::size_t>(i)] * tone[static_cast<std::size_t>(i)];
    return std::sqrt(sum / loopLength);
}

} // namespace

std::vector<std::int16_t> SampleTableBuilder::build() const {
    const Decimator decimator;
    std::vector<double> table(kTableLength, 0.0);

    for (int row = 0; row < static_cast<int>(kKeyGroupRows.size()); ++row) {
        if (sharesStretchWithPreviousRow(row))
            continue;
        const ToneRecipe recipe = toneRecipeForRow(row);
        // The last output is centred on input 4 * (length - 1) and the filter reads 255 further:
        // for length 1000 that is index 4251, within the 4259 samples rendered.
        const int oversampled = (recipe.length + 1) * kOversampling + decimator.reach();
        std::vector<double> tone =
            decimator.decimate(TineTone(recipe).render(oversampled), recipe.length);
        trimStrikeLevel(tone, recipe);
        // Equal loop levels: a velocity crossing a layer boundary changes the
        // timbre, not the loudness.
        const double gain = 1.0 / loopRms(tone, recipe.loopLength);
        const int first = kKeyGroupRows[static_cast<std::size_t>(row)].firstSample;
        for (int i = 0; i < recipe.length; ++i)
            table[static_cast<std::size_t>(first + i)] = tone[static_cast<std::size_t>(i)] * gain;
    }

    double peak = 0.0;
    for (double v : table)
        peak = std::max(peak, std::fabs(v));
    // A single factor for all rows keeps their loops at equal level.
    const double scale = kPeakFraction * kFullScale / peak;

    std::vector<std::int16_t> out(kTableLength, 0);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const double q = std::floor(table[i] * scale + 0.5);
        out[i] = static_cast<std::int16_t>(std::clamp(q, -32768.0, 32767.0));
    }

    for (int row = 0; row < static_cast<int>(kKeyGroupRows.size()); ++row) {
        if (sharesStretchWithPreviousRow(row))
            continue;
        const ToneRecipe recipe = toneRecipeForRow(row);
        const int first = kKeyGroupRows[static_cast<std::size_t>(row)].firstSample;
        // Ascending order matters, since each copy may be the source of a later one. With the
        // plateau at 1000 and a loop of 200, samples 1080 to 1279 stay as the pattern, 1280 copies
        // 1080 and 1480 copies 1280.
        for (int i = recipe.plateauIndex + kExactFrom + recipe.loopLength; i < recipe.length; ++i)
            out[static_cast<std::size_t>(first + i)] =
                out[static_cast<std::size_t>(first + i - recipe.loopLength)];
    }
    return out;
}

} // namespace quillora::samplegen
