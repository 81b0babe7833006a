// Program::writeLine and Program::parseLine: the one program line shared by
// preset and bank files.
#include "engine/Program.h"
#include "presets/ProgramFiles.h"
#include "presets/ValueText.h"

#include <array>
#include <ostream>
#include <string>

namespace quillora {

std::ostream& Program::writeLine(std::ostream& out) const {
    std::string line;
    for (int i = 0; i < kNumParameters; ++i) {
        line += formatValue(value(i));
        line += ' ';
    }
    line += name();
    line += "\r\n"; // on every system, so files move between them unchanged
    return out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

namespace {

// Every single space ends a token; a space as the last character gives no
// empty token after it. Answers where the name begins, or npos when the
// line has fewer than 13 tokens.
size_t splitValues(std::string_view line, std::array<std::string_view, kNumParameters>& tokens) {
    size_t pos = 0;
    for (int k = 0; k < kNumParameters; ++k) {
        const size_t space = line.find(' ', pos);
        if (space != std::string_view::npos) {
            tokens[k] = line.substr(pos, space - pos);
            pos = space + 1;
        } else if (pos < line.size() && k == kNumParameters - 1) {
            tokens[k] = line.substr(pos);
            pos = line.size();
        } else {
            return std::string_view::npos;
        }
    }
    return pos;
}

} // namespace

bool acceptsProgramLine(std::string_view line) {
    std::array<std::string_view, kNumParameters> tokens;
    return splitValues(line, tokens) != std::string_view::npos;
}

void Program::parseLine(std::string_view line) {
    std::array<std::string_view, kNumParameters> tokens;
    const size_t pos = splitValues(line, tokens);
    if (pos == std::string_view::npos)
        return; // fewer than 13 tokens: the program stays as it was
    // The remaining tokens joined by single spaces: the rest of the line less
    // one trailing space.
    std::string_view name = line.substr(pos);
    if (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);

    for (int k = 0; k < kNumParameters; ++k)
        setValue(k, parseValue(tokens[k]));
    setName(name);
}

} // namespace quillora
