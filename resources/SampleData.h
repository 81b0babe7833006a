// The sample table's bytes as compiled into the module: 422,414 signed 16-bit
// little-endian samples at 32,000 Hz, made by tools/samplegen. Read-only; the
// engine copies them into its shared, prepared table.
#pragma once

#include <cstdint>
#include <span>

namespace quillora {

std::span<const std::int16_t> embeddedSampleData();

} // namespace quillora
