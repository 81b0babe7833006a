/*
 * Mixes notes from a sample table into a mono buffer. The constructor smooths the loop ends in its
 * own copy of the table, and render only reads that copy, adding one note after another to the
 * output. Each note picks a row by key and velocity, then steps through it, jumping back at the
 * loop's end, until it has faded or the buffer is full.
 */
#include "tools/samplegen/AuditionPlayer.h"

#include "tools/samplegen/KeyGroupRows.h"
#include "tools/samplegen/TableFormat.h"

#include <algorithm>
#include <cmath>

namespace quillora::samplegen {
namespace {

// Both enter the exponents below with a minus sign, so higher values make a note fade more slowly.
constexpr double kDecay = 0.5;
constexpr double kRelease = 0.5;
// The engine's pan gain at the centre after reset, with 6 dB of headroom for chords.
constexpr double kChannelVolume = 0.1;

// Finds the key range, then one of its three rows: velocity 48 still takes the first, 64 the
// second, 110 the third. The key must not lie above the last range, as nothing else ends the
// search.
int rowFor(int key, int velocity) {
    int r = 0;
    while (key > kKeyGroupRows[static_cast<std::size_t>(r)].highKey)
        r += kRowsPerRange;
    return r + (velocity > 48 ? 1 : 0) + (velocity > 80 ? 1 : 0);
}

} // namespace

AuditionPlayer::AuditionPlayer(std::span<const std::int16_t> table, double sampleRate)
    : table_(table.begin(), table.end()), sampleRate_(sampleRate) {
    for (int r = 0; r < kNumCrossfadedRows; ++r) {
        const KeyGroupRow& kg = kKeyGroupRows[static_cast<std::size_t>(r)];
        int j = kg.lastSample;
        int i = kg.lastSample - kg.loopLength;
        // Over about 50 samples, going backwards, the row's end turns into what lies one loop
        // earlier: the last sample is replaced entirely, those before it less and less. The jump
        // back then meets matching values.
        for (double x = 1.0; x > 0; x -= 0.02, --j, --i)
            table_[static_cast<std::size_t>(j)] =
                static_cast<std::int16_t>(table_[static_cast<std::size_t>(i)] * x +
                                          (1.0 - x) * table_[static_cast<std::size_t>(j)]);
    }
}

std::vector<double> AuditionPlayer::render(std::span<const AuditionNote> notes,
                                           double seconds) const {
    const auto frames = static_cast<std::size_t>(seconds * sampleRate_);
    std::vector<double> out(frames, 0.0);
    for (const AuditionNote& n : notes) {
        const int row = rowFor(n.key, n.velocity);
        const KeyGroupRow& kg = kKeyGroupRows[static_cast<std::size_t>(row)];
        const int root = rootKeyOfRow(row);
        // The factor is the natural logarithm of 2 divided by 12, so 12 keys above the root double
        // the speed.
        const double ratio = std::exp((n.key - root) * 0.05776226505);
        // 65536 stands for one table sample per output sample.
        const auto increment =
            static_cast<std::int32_t>(ratio * (kTableRate / sampleRate_) * 65536.0);
        const int k = std::clamp(n.key, 44, 108);
        // A factor applied per output sample. At key 60 the level falls to 1/e in about 1.2 s, on
        // release in about 17 ms; higher keys fade faster.
        const double decay = std::exp(-1.0 / sampleRate_ * std::exp(k * 0.03 - 1.0 - kDecay * 2.0));
        const double release =
            std::exp(-1.0 / sampleRate_ * std::exp(n.key * 0.01 + 6.0 - kRelease * 5.0));
        // Squared, so half the velocity gives a quarter of the level.
        double level = std::pow(n.velocity * 0.0078, 2.0) * 7.0;
        if (n.key > 60)
            level *= std::exp((60 - n.key) * 0.01);
        std::int32_t position = kg.firstSample;
        std::int32_t fraction = 0;
        const auto begin = static_cast<std::size_t>(n.start * sampleRate_);
        const auto off = static_cast<std::size_t>((n.start + n.length) * sampleRate_);
        for (std::size_t f = begin; f < frames && level > 1e-4; ++f) {
            fraction += increment;
            position += fraction >> 16;
            fraction &= 0xFFFF;
            // Stopping one short of the last sample leaves a right-hand neighbour for the
            // interpolation. A single subtraction is enough only while a step is shorter than the
            // loop.
            if (position > kg.lastSample - 1)
                position -= kg.loopLength;
            const int a = table_[static_cast<std::size_t>(position)];
            const int b = table_[static_cast<std::size_t>(position + 1)];
            const int v = a + (((b - a) * fraction) >> 16);
            out[f] += v * level / kFullScale * kChannelVolume;
            level *= f < off ? decay : release;
        }
    }
    return out;
}

} // namespace quillora::samplegen
