// samplegen: writes the instrument's sample table as raw signed 16-bit
// little-endian samples. Usage: samplegen OUTPUT
#include "tools/samplegen/SampleTableBuilder.h"

#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: samplegen OUTPUT\n");
        return 2;
    }
    const std::vector<std::int16_t> table = quillora::samplegen::SampleTableBuilder().build();
    std::vector<char> bytes;
    bytes.reserve(table.size() * 2);
    for (std::int16_t s : table) {
        // Going through the unsigned type makes the shift below well defined for negative samples.
        // Splitting by value gives the same file on any machine: -2 is 0xFFFE and is written as
        // FE, FF.
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so an error such as a full disk shows up in the check
    // below instead of going unnoticed in the destructor.
    file.close();
    if (!file) {
        std::fprintf(stderr, "samplegen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
