// Assembles the whole table: synthesises every row's tone, sets its strike a
// fixed level above its loop, brings all loops to one level, scales the table
// to its peak, quantises, and makes each loop end repeat its loop start bit
// for bit. Deterministic: the same bytes every run.
#pragma once

#include <cstdint>
#include <vector>

namespace quillora::samplegen {

class SampleTableBuilder {
public:
    std::vector<std::int16_t> build() const;

    static constexpr double kPeakFraction = 0.72; // of full scale
};

} // namespace quillora::samplegen
