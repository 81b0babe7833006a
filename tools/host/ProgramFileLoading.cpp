/*
 * Moves programs between preset or bank files and a running effect by way of Program objects in
 * memory. A load first captures the effect's present values, lets the reader write over them,
 * checks the outcome and warns of odd values, and only then sets parameters and names. A failed
 * check therefore throws before a value from the file reaches the effect. Parameters and names
 * belong to the selected program, so bank work selects each program in turn and afterwards goes
 * back to the one that was current.
 */
#include "ProgramFileLoading.h"

#include "presets/ProgramFiles.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace quillora::host {

namespace {

// What the module holds now, so that lines a file leaves out keep their values.
Program currentProgram(HostedEffect& effect) {
    Program program;
    for (int i = 0; i < kNumParameters; ++i)
        program.setValue(i, effect.parameter(i));
    program.setName(effect.programName());
    return program;
}

// The reverse of currentProgram. It writes into whichever program is selected, so the caller
// selects first; values outside 0..1 go in unchanged.
void handOver(HostedEffect& effect, const Program& program) {
    for (int i = 0; i < kNumParameters; ++i)
        effect.setParameter(i, program.value(i));
    effect.renameProgram(program.name());
}

// Asked only after the reader failed, for the message: a file that opens
// failed while it was read.
std::string whyUnreadable(const std::string& path) {
    // With an error_code the lookup reports failure as text for the message instead of throwing
    // its own exception.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error)
        return "could not be opened (" + error.message() + ")";
    // Tested before fopen, which on Linux opens a directory for reading without complaint.
    if (!std::filesystem::is_regular_file(status))
        return "could not be opened (not a regular file)";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return "could not be opened (" + std::string(std::strerror(errno)) + ")";
    std::fclose(file);
    return "could not be read (a read error); nothing loaded";
}

// Turns a reader's outcome into at most one exception: an unreadable file first, then a wrong
// header, then rejected lines. It returns only when none of these holds.
void check(FileKind kind, FileReadResult result, const std::string& path,
           const std::vector<int>& rejected) {
    const bool preset = kind == FileKind::preset;
    if (result == FileReadResult::unreadable)
        throw std::runtime_error(path + ": " + whyUnreadable(path));
    if (result == FileReadResult::wrongHeader)
        throw std::runtime_error(path + ": line 1 is not \"" +
                                 std::string(preset ? kPresetHeader : kBankHeader) +
                                 "\", so this is not a Quillora preset" + (preset ? "" : " bank"));
    if (!rejected.empty()) {
        const size_t more = rejected.size() - 1;
        throw std::runtime_error(path + ": line " + std::to_string(rejected.front()) +
                                 " is not a " + (preset ? "preset" : "bank") + " line" +
                                 (more ? " (nor are " + std::to_string(more) + " more)" : ""));
    }
}

// The first value outside 0..1 among these programs, and how many there are.
void warnOutOfRange(HostedEffect& effect, const std::string& path,
                    const std::vector<std::pair<int, const Program*>>& programs,
                    const WarningSink& warn) {
    std::string first;
    int count = 0;
    for (auto [number, program] : programs)
        for (int i = 0; i < kNumParameters; ++i) {
            const float v = program->value(i);
            // Written as a test for being inside, so that a NaN, which fails both comparisons,
            // counts as outside.
            if (v >= 0.0f && v <= 1.0f)
                continue;
            // The first odd value is described in full and later ones are just counted, so three
            // of them give one warning ending in "(and 2 more values)".
            if (count++ == 0) {
                char value[32];
                std::snprintf(value, sizeof(value), "%g", static_cast<double>(v));
                first = effect.parameterName(i) + " of program " + std::to_string(number) + " \"" +
                        program->name() + "\" is " + value;
            }
        }
    if (count > 0)
        warn(path + ": " + first + ", outside 0..1" +
             (count > 1 ? " (and " + std::to_string(count - 1) + " more values)" : "") +
             "; stored as the file gives it");
}

using Bank = std::array<Program, kNumPrograms>;

// Leaves the last program selected, so callers note the current one before the call and select it
// again afterwards. The bank lives on the heap because it holds kNumPrograms whole programs.
std::unique_ptr<Bank> captureBank(HostedEffect& effect) {
    auto bank = std::make_unique<Bank>();
    for (int p = 0; p < kNumPrograms; ++p) {
        effect.selectProgram(p);
        (*bank)[static_cast<size_t>(p)] = currentProgram(effect);
    }
    return bank;
}

} // namespace

void loadPresetIntoCurrentProgram(HostedEffect& effect, const std::string& path,
                                  const WarningSink& warn) {
    Program program = currentProgram(effect);
    std::vector<int> rejected;
    const FileReadResult result =
        readPresetFile(path, program, [&](int line) { rejected.push_back(line); });
    check(FileKind::preset, result, path, rejected);
    warnOutOfRange(effect, path,
                   {{static_cast<int>(effect.dispatch(vst::effGetProgram)), &program}}, warn);
    handOver(effect, program);
}

void loadBankIntoAllPrograms(HostedEffect& effect, const std::string& path,
                             const WarningSink& warn) {
    // Both counts must match, as the loops below run over kNumPrograms programs and kNumParameters
    // values without asking the effect again.
    if (!programsFitBankFormat(effect))
        throw std::runtime_error(path + ": the module's programs do not match the bank format");
    const vst::intptr current = effect.dispatch(vst::effGetProgram);
    std::unique_ptr<Bank> bank = captureBank(effect);
    std::vector<int> rejected;
    const FileReadResult result =
        readBankFile(path, *bank, [&](int line) { rejected.push_back(line); });
    // The capture moved the selection. Going back before check means that a rejected file still
    // leaves the user's program current.
    effect.selectProgram(static_cast<int>(current));
    check(FileKind::bank, result, path, rejected);
    std::vector<std::pair<int, const Program*>> all;
    // Numbers the programs from 0 for the warning. The pointers stay valid because the bank
    // outlives this list and is not resized.
    for (int p = 0; p < kNumPrograms; ++p)
        all.emplace_back(p, &(*bank)[static_cast<size_t>(p)]);
    warnOutOfRange(effect, path, all, warn);
    for (int p = 0; p < kNumPrograms; ++p) {
        effect.selectProgram(p);
        handOver(effect, (*bank)[static_cast<size_t>(p)]);
    }
    effect.selectProgram(static_cast<int>(current));
}

bool programsFitBankFormat(HostedEffect& effect) {
    return effect.programCount() == kNumPrograms && effect.parameterCount() == kNumParameters;
}

bool saveAllProgramsToBank(HostedEffect& effect, const std::string& path) {
    if (!programsFitBankFormat(effect))
        return false;
    const int current = effect.currentProgram();
    std::unique_ptr<Bank> bank = captureBank(effect);
    // Goes back before the file is written, so the selection is restored whether or not the write
    // succeeds.
    effect.selectProgram(current);
    return writeBankFile(path, *bank);
}

} // namespace quillora::host
