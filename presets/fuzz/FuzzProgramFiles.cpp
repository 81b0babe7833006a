// libFuzzer target: whole preset and bank files on any bytes (the first byte
// picks the kind). Checks the header rule, and that a bank written after
// any read reads back whole.
#include "presets/ProgramFiles.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

using namespace quillora;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool firstLineIs(const std::string& text, std::string_view header) {
    std::string first = text.substr(0, text.find('\n'));
    if (first.size() < text.size() && !first.empty() && first.back() == '\r')
        first.pop_back();
    return first == header;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool preset = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::array<Program, kNumPrograms> bank;
    std::istringstream in(text);
    const FileReadResult result = preset ? readPreset(in, bank[7]) : readBank(in, bank);
    check(result != FileReadResult::unreadable);
    check((result == FileReadResult::ok) ==
          firstLineIs(text, preset ? kPresetHeader : kBankHeader));
    for (const Program& p : bank)
        check(std::strlen(p.name()) <= static_cast<size_t>(kProgramNameBytes));

    std::stringstream again;
    check(writeBank(again, bank));
    std::array<Program, kNumPrograms> back;
    check(readBank(again, back) == FileReadResult::ok);
    return 0;
}
