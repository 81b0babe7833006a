/*
 * Fills a new bank in two passes: the default record goes into every slot, then the factory table
 * overwrites the first ones. Both passes, and the function that returns a single default record,
 * write through one helper, which sets the values and then the name.
 */
#include "core/ProgramBank.h"

namespace quillora {

namespace {

using Values = std::array<float, kNumParameters>;

struct FactoryProgram {
    const char* name;
    Values values;
};

constexpr Values kDefaultValues = {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f,
                                   0.5f, 0.5f, 0.0f, 1.0f, 0.5f, 1.0f};

// Hardness, Treble, Decay, Release, ModRate, ModAmt, Overdrv, VelSens, Tuning,
// Random, MaxPoly, Stereo, Volume.
constexpr std::array<FactoryProgram, 5> kFactory = {{
    {"Orvella", {0.5f, 0.5f, 0.5f, 0.5f, 0.65f, 0.5f, 0.0f, 0.25f, 0.5f, 0.146f, 0.5f, 0.5f, 1.0f}},
    {"Bright", {1.0f, 0.8f, 0.5f, 0.5f, 0.65f, 0.5f, 0.5f, 0.25f, 0.5f, 0.146f, 0.5f, 0.5f, 1.0f}},
    {"Mellow", {0.0f, 0.0f, 0.5f, 0.5f, 0.65f, 0.5f, 0.0f, 0.25f, 0.5f, 0.246f, 0.5f, 0.5f, 1.0f}},
    {"Autopan",
     {0.5f, 0.5f, 0.5f, 0.5f, 0.65f, 0.25f, 0.0f, 0.25f, 0.5f, 0.246f, 0.5f, 0.5f, 1.0f}},
    {"Tremolo",
     {0.5f, 0.5f, 0.5f, 0.5f, 0.65f, 0.75f, 0.0f, 0.25f, 0.5f, 0.246f, 0.5f, 0.5f, 1.0f}},
}};

// The position in values is the parameter number, so the order of both tables must match the
// parameter numbering.
void assign(Program& p, const char* name, const Values& values) {
    for (int i = 0; i < kNumParameters; ++i)
        p.setValue(i, values[static_cast<std::size_t>(i)]);
    p.setName(name);
}

} // namespace

Program defaultProgram() {
    Program p;
    assign(p, "Empty", kDefaultValues);
    return p;
}

ProgramBank::ProgramBank() {
    for (Program& p : programs_)
        assign(p, "Empty", kDefaultValues);
    // Must follow the default pass, which would otherwise erase these. The table's length sets the
    // range: five rows leave 5 to 98 as they were.
    for (std::size_t i = 0; i < kFactory.size(); ++i)
        assign(programs_[i], kFactory[i].name, kFactory[i].values);
}

} // namespace quillora
