// quillora-lv2-ttl DIR MINOR MICRO: writes the bundle's Turtle into DIR from
// the factory bank and the parameter set compiled into it. Run by the build.
#include "lv2/Lv2Names.h"
#include "lv2/ttl/BundleTurtle.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails late, as on a full disk, shows in the
    // check below. A failed open shows there too.
    out.close();
    if (!out) {
        std::fprintf(stderr, "quillora-lv2-ttl: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool readNumber(std::string_view text, int& value) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12" passes, "12a" stops early and "" is an error.
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

} // namespace

// Exits with 2 on bad arguments, 1 when a file cannot be written, 0 otherwise.
int main(int argc, char** argv) {
    using namespace quillora::lv2;
    BundleVersion version;
    if (argc != 4 || !readNumber(argv[2], version.minor) || !readNumber(argv[3], version.micro)) {
        std::fprintf(stderr, "usage: quillora-lv2-ttl DIR MINOR MICRO\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const BundleTurtle turtle = makeBundleTurtle(quillora::ProgramBank{}, version);
    // Stops at the first failure; files already written remain. The directory must exist, as the
    // streams do not create it.
    return writeFile(dir / "manifest.ttl", turtle.manifest) &&
                   writeFile(dir / kPluginTurtle, turtle.plugin) &&
                   writeFile(dir / kPresetsTurtle, turtle.presets)
               ? 0
               : 1;
}
