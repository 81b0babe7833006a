#include "lv2/dsp/StateText.h"

#include "presets/LineReading.h"
#include "presets/ProgramFiles.h"

#include <array>
#include <sstream>

namespace quillora::lv2 {

namespace {

// Reads the header and `lines` program lines into `out` (which must hold that
// many); answers the reason when any of it is missing or not a program line.
std::optional<std::string_view> readLines(std::string_view text, std::string_view header,
                                          std::span<std::string> out) {
    std::istringstream in{std::string(text)};
    if (!readHeader(in, header))
        return "it does not begin with the Quillora header";
    for (std::string& line : out) {
        if (!readLine(in, line))
            return "programs are missing";
        if (!acceptsProgramLine(line))
            return "a program line has fewer than 13 values";
    }
    return std::nullopt;
}

} // namespace

std::string bankStateText(const ProgramBank& bank) {
    std::ostringstream text;
    writeBank(text, bank.all());
    return text.str();
}

std::optional<std::string_view> readBankState(std::string_view text, ProgramBank& bank) {
    std::array<std::string, kNumPrograms> lines;
    if (const auto refused = readLines(text, kBankHeader, lines))
        return refused;
    for (int i = 0; i < kNumPrograms; ++i)
        bank[i].parseLine(lines[static_cast<std::size_t>(i)]);
    return std::nullopt;
}

std::optional<std::string_view> readPresetState(std::string_view text, Program& program) {
    std::array<std::string, 1> line;
    if (const auto refused = readLines(text, kPresetHeader, line))
        return refused;
    program.parseLine(line[0]);
    return std::nullopt;
}

} // namespace quillora::lv2
