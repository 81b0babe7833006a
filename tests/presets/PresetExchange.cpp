// Files saved on one system open on the other: `write DIR TAG` saves a fixed
// bank and preset as DIR/TAG.vkb and DIR/TAG.vkp; `read DIR TAG` checks that
// those files are byte for byte what this build writes and read back to the
// same programs. Exit 0 on success, 1 on a difference, 77 when the files are
// not there (the other system's build has not run).
#include "presets/ProgramFiles.h"

#include "ProgramFixtures.h"

#include <cfloat>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

using namespace quillora;
using namespace quillora::test;
namespace fs = std::filesystem;

namespace {

// Builds one fixed bank in memory and either writes it out or checks files against it, with slot
// 17 doubling as the single preset. Both modes start from fixture(), so the two systems need to
// share nothing but the files. The check has two stages: first the raw bytes are compared with
// what the stream writers produce here, then the files are loaded and compared program by program.
// Every outcome travels back through main as the exit code.
constexpr int kPresetSlot = 17;

// Must give the same bank on every system and in both modes: changing a value, a name or the
// mixing below makes files written earlier count as different. The values reach for the extremes
// of number formatting, such as FLT_MAX, 1e-40 below the smallest normal float, the infinities and
// NaN.
Bank fixture() {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.5f,
                            0.0f,
                            1.0f,
                            0.123456789f,
                            0.00001f,
                            0.00005f,
                            2.5e-7f,
                            0.0001f,
                            -0.3f,
                            7.0f,
                            1234567.0f,
                            0.146f,
                            0.65f,
                            0.9999999f,
                            FLT_MAX,
                            1e-40f,
                            -inf,
                            inf,
                            std::numeric_limits<float>::quiet_NaN()};
    const char* names[] = {"Orvella",
                           " lead",
                           "two  spaces",
                           "Kl\xC3\xA4nge \xE2\x82\xAC",
                           "",
                           "ABCDEFGHIJKLMNOPQRSTUVWX",
                           "trailing "};
    constexpr int kValueCount = sizeof values / sizeof values[0];
    constexpr int kNameCount = sizeof names / sizeof names[0];
    Bank bank;
    for (int slot = 0; slot < kNumPrograms; ++slot) {
        Values v{};
        // Steps through the 19 values by 3 per parameter and 7 per slot. Slot 17 starts at 119 %
        // 19 = 5, which is 0.00005, and its next parameter takes index 122 % 19 = 8, which is
        // -0.3. As 3 and 19 share no factor, up to 19 parameters in a row get different entries.
        for (int i = 0; i < kNumParameters; ++i)
            v[i] = values[(slot * 7 + i * 3) % kValueCount];
        // The slot number keeps names apart although the list repeats every seven slots; the empty
        // entry becomes just the number, as "4" in slot 4.
        bank[slot] = makeProgram(v, std::string(names[slot % kNameCount]) + std::to_string(slot));
    }
    return bank;
}

std::string bankBytes(const Bank& bank) {
    std::ostringstream out;
    writeBank(out, bank);
    return out.str();
}

std::string presetBytes(const Program& program) {
    std::ostringstream out;
    writePreset(out, program);
    return out.str();
}

// Returns the exit code 1, so callers can report and leave in one statement.
int fail(const std::string& what) {
    std::fprintf(stderr, "preset-exchange: %s\n", what.c_str());
    return 1;
}

int write(const fs::path& folder, const std::string& tag) {
    const Bank bank = fixture();
    std::error_code ec;
    // An error here is not examined: if the folder is really missing, the writes below fail and
    // report it.
    fs::create_directories(folder, ec);
    if (!writeBankFile(folder / (tag + ".vkb"), bank) ||
        !writePresetFile(folder / (tag + ".vkp"), bank[kPresetSlot]))
        return fail("could not write into " + folder.string());
    std::printf("wrote %s.vkb and %s.vkp\n", tag.c_str(), tag.c_str());
    return 0;
}

int read(const fs::path& folder, const std::string& tag) {
    const fs::path bankFile = folder / (tag + ".vkb");
    const fs::path presetFile = folder / (tag + ".vkp");
    // One missing file is enough to count as not there.
    if (!fs::exists(bankFile) || !fs::exists(presetFile)) {
        std::printf("no files from %s yet in %s\n", tag.c_str(), folder.string().c_str());
        return 77;
    }
    const Bank written = fixture();
    if (readBytes(bankFile) != bankBytes(written))
        return fail(bankFile.string() + " differs from what this build writes");
    if (readBytes(presetFile) != presetBytes(written[kPresetSlot]))
        return fail(presetFile.string() + " differs from what this build writes");

    // What this build reads from its own bytes is what the other file must give.
    Bank expected;
    // The fixture itself cannot serve as the yardstick, because the text rounds: 0.123456789 is
    // stored as 0.123457.
    std::istringstream own(bankBytes(written));
    readBank(own, expected);
    // Starting from untouched programs makes a line that was never read show up as a difference.
    Bank loaded = untouchedBank();
    Program preset = untouchedProgram();
    if (readBankFile(bankFile, loaded) != FileReadResult::ok ||
        readPresetFile(presetFile, preset) != FileReadResult::ok)
        return fail("could not read the files from " + tag);
    for (int slot = 0; slot < kNumPrograms; ++slot)
        if (!sameProgram(loaded[slot], expected[slot]))
            return fail("bank program " + std::to_string(slot) + " reads differently");
    if (!sameProgram(preset, expected[kPresetSlot]))
        return fail("the preset reads differently");
    std::printf("read %s.vkb and %s.vkp: identical\n", tag.c_str(), tag.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The program name counts as one, so four means a mode, a folder and a tag.
    if (argc != 4)
        return fail("usage: preset-exchange write|read FOLDER TAG");
    const std::string mode = argv[1];
    const fs::path folder = argv[2];
    if (mode == "write")
        return write(folder, argv[3]);
    if (mode == "read")
        return read(folder, argv[3]);
    return fail("unknown mode " + mode);
}
