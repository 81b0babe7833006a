/*
 * Finds the loudest short window of the attack relative to the loop, and corrects the attack in
 * rounds until that figure meets the recipe's. Measuring and correcting alternate because a gain
 * that varies over time can also move the loudest window.
 */
#include "tools/samplegen/StrikeLevel.h"

#include "tools/samplegen/TableFormat.h"

#include <algorithm>
#include <cmath>

namespace quillora::samplegen {
namespace {

// The attack is over well before this; later maxima belong to the loop.
constexpr double kAttackSeconds = 0.3;
constexpr int kTrimRounds = 8;

double meanSquare(const std::vector<double>& x, std::size_t from, std::size_t count) {
    double s = 0.0;
    for (std::size_t i = from; i < from + count; ++i)
        s += x[i] * x[i];
    return s / static_cast<double>(count);
}

struct Peak {
    double db;
    int index; // centre of the loudest window
};

Peak loudestAttackWindow(const std::vector<double>& tone, const ToneRecipe& recipe) {
    // Whole periods keep the window's level from swinging with the phase it starts at. At 440 Hz,
    // 4.4 periods round up to 5, which is 364 samples at 32 kHz.
    const int periods = static_cast<int>(std::ceil(0.01 * recipe.fundamentalHz));
    const auto width = static_cast<std::size_t>(
        std::lround(periods * static_cast<double>(kTableRate) / recipe.fundamentalHz));
    const auto loopStart = static_cast<std::size_t>(recipe.length - 1 - recipe.loopLength);
    const double loop = meanSquare(tone, loopStart, static_cast<std::size_t>(recipe.loopLength));
    const std::size_t last =
        std::min(static_cast<std::size_t>(kAttackSeconds * kTableRate), tone.size() - width);
    // Running sums: one pass over the attack.
    double s = meanSquare(tone, 0, width) * static_cast<double>(width);
    double best = s;
    std::size_t at = 0;
    for (std::size_t i = 1; i <= last; ++i) {
        // Slides the window by one sample: the entering square is added, the leaving one taken
        // off.
        s += tone[i + width - 1] * tone[i + width - 1] - tone[i - 1] * tone[i - 1];
        if (s > best) {
            best = s;
            at = i;
        }
    }
    // These are mean squares, hence the factor 10: four times the loop's power reads as about 6
    // dB.
    return {10.0 * std::log10(best / static_cast<double>(width) / loop),
            static_cast<int>(at + width / 2)};
}

// 1 at the strike, gliding to 0 with zero slope at the plateau.
double glide(int index, int plateau) {
    if (index >= plateau)
        return 0.0;
    const double u = static_cast<double>(index) / plateau;
    return 1.0 - u * u * (3.0 - 2.0 * u);
}

} // namespace

double strikeLevelDb(const std::vector<double>& tone, const ToneRecipe& recipe) {
    return loudestAttackWindow(tone, recipe).db;
}

void trimStrikeLevel(std::vector<double>& tone, const ToneRecipe& recipe) {
    // Each round applies the accumulated trim to this copy, so gains from earlier rounds do not
    // multiply up.
    const std::vector<double> original = tone;
    double trimDb = 0.0;
    for (int round = 0; round < kTrimRounds; ++round) {
        const Peak p = loudestAttackWindow(tone, recipe);
        const double error = recipe.settleDb - p.db;
        if (std::fabs(error) < 1e-4)
            return;
        // The gain at the peak is only trimDb times the glide there, so the error is divided by
        // it: 2 dB missing at a glide of 0.8 adds 2.5 dB. The floor of 0.5 limits a step to twice
        // the error.
        trimDb += error / std::max(glide(p.index, recipe.plateauIndex), 0.5);
        for (int i = 0; i < recipe.plateauIndex; ++i) {
            const double g = std::pow(10.0, trimDb * glide(i, recipe.plateauIndex) / 20.0);
            tone[static_cast<std::size_t>(i)] = original[static_cast<std::size_t>(i)] * g;
        }
    }
}

} // namespace quillora::samplegen
