/*
 * Moves programs between files and a running module by way of copies: capture what the module
 * holds, let the file reader fill in the copy, and send it back only if the read succeeded.
 * Parameters are reached through the selected program, so the bank functions select each program
 * in turn and finally reselect the one that was current.
 */
#include "ProgramFileLoading.h"

#include "presets/ProgramFiles.h"

#include <array>
#include <memory>
#include <stdexcept>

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

// Writes into whichever program is selected, so the caller selects the target first.
void handOver(HostedEffect& effect, const Program& program) {
    for (int i = 0; i < kNumParameters; ++i)
        effect.setParameter(i, program.value(i));
    effect.renameProgram(program.name());
}

void check(FileKind kind, FileReadResult result, const std::string& path) {
    if (result != FileReadResult::ok)
        throw std::runtime_error(path + ": " + std::string(readErrorMessage(kind, result)));
}

using Bank = std::array<Program, kNumPrograms>;

// Runs before any bank work, because the loops use the library's fixed counts and would otherwise
// ask for programs or parameters the module lacks.
void checkBankShape(HostedEffect& effect, const std::string& path) {
    if (effect.programCount() != kNumPrograms || effect.parameterCount() != kNumParameters)
        throw std::runtime_error(path + ": the module's programs do not match the bank format");
}

// Leaves the last program selected; callers note the current one beforehand and reselect it.
std::unique_ptr<Bank> captureBank(HostedEffect& effect) {
    auto bank = std::make_unique<Bank>();
    for (int p = 0; p < kNumPrograms; ++p) {
        effect.selectProgram(p);
        (*bank)[static_cast<size_t>(p)] = currentProgram(effect);
    }
    return bank;
}

} // namespace

void loadPresetIntoCurrentProgram(HostedEffect& effect, const std::string& path) {
    Program program = currentProgram(effect);
    // check throws before handOver runs, so a failed read leaves the module as it was.
    check(FileKind::preset, readPresetFile(path, program), path);
    handOver(effect, program);
}

void loadBankIntoAllPrograms(HostedEffect& effect, const std::string& path) {
    check(FileKind::bank, readBankIntoAllPrograms(effect, path), path);
}

FileReadResult readBankIntoAllPrograms(HostedEffect& effect, const std::string& path) {
    checkBankShape(effect, path);
    const int current = effect.currentProgram();
    std::unique_ptr<Bank> bank = captureBank(effect);
    FileReadResult result = readBankFile(path, *bank);
    if (result == FileReadResult::ok) {
        for (int p = 0; p < kNumPrograms; ++p) {
            effect.selectProgram(p);
            handOver(effect, (*bank)[static_cast<size_t>(p)]);
        }
    }
    // Needed after a failed read too, since captureBank has already moved the selection.
    effect.selectProgram(current);
    return result;
}

bool saveAllProgramsToBank(HostedEffect& effect, const std::string& path) {
    checkBankShape(effect, path);
    const int current = effect.currentProgram();
    std::unique_ptr<Bank> bank = captureBank(effect);
    // Done before writing, so the selection is restored whether or not the file can be written.
    effect.selectProgram(current);
    return writeBankFile(path, *bank);
}

} // namespace quillora::host
