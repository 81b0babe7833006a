/*
 * Gives a view of the linked sample table without copying it; the symbols at its start and end
 * supply the length.
 */
#include "resources/SampleData.h"

extern "C" const unsigned char quillora_sample_table[];
extern "C" const unsigned char quillora_sample_table_end[];

namespace quillora {

std::span<const std::int16_t> embeddedSampleData() {
    const auto* begin = reinterpret_cast<const std::int16_t*>(quillora_sample_table);
    // The symbols name byte arrays, so their distance is in bytes, twice the number of samples.
    const auto bytes = static_cast<std::size_t>(quillora_sample_table_end - quillora_sample_table);
    return {begin, bytes / sizeof(std::int16_t)};
}

} // namespace quillora
