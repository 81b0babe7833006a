// libFuzzer target: Program::parseLine on any bytes. Checks the acceptance
// rule, the name limit, and that whatever was read writes back as a line
// that reads to the same text.
#include "engine/Program.h"
#include "presets/ValueText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

using quillora::kNumParameters;
using quillora::Program;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

std::string withoutLineEnd(const Program& p) {
    std::ostringstream out;
    p.writeLine(out);
    std::string line = out.str();
    check(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0);
    line.resize(line.size() - 2);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);

    Program p;
    for (int i = 0; i < kNumParameters; ++i)
        p.setValue(i, std::numeric_limits<float>::quiet_NaN()); // the reader never gives NaN
    p.parseLine(line);

    size_t tokens = 0;
    for (char c : line)
        tokens += c == ' ';
    if (!line.empty() && line.back() != ' ')
        ++tokens;
    const bool accepted = !std::isnan(p.value(0));
    check(accepted == (tokens >= static_cast<size_t>(kNumParameters)));
    check(std::strlen(p.name()) <= static_cast<size_t>(quillora::kProgramNameBytes));
    if (!accepted)
        return 0;

    Program back;
    back.parseLine(withoutLineEnd(p));
    std::string name = p.name();
    if (!name.empty() && name.back() == ' ')
        name.pop_back();
    check(name == back.name());
    for (int i = 0; i < kNumParameters; ++i) {
        check(!std::isnan(back.value(i)));
        const float v = p.value(i);
        // Six digits survive the float round trip wherever the float keeps them.
        if (std::isnormal(v) || v == 0.0f || std::isinf(v))
            check(quillora::formatValue(back.value(i)) == quillora::formatValue(v));
    }
    return 0;
}
