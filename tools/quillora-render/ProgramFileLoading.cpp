/*
 * Loads preset and bank files into the hosted module through its parameters and program names.
 * Each load first copies the module's present state into Program objects, has the file read over
 * them, and hands them back only when the read succeeded. A failed read ends as a
 * std::runtime_error that starts with the path.
 */
#include "ProgramFileLoading.h"

#include "presets/ProgramFiles.h"

#include <array>
#include <stdexcept>

namespace quillora::render {

namespace {

// What the module holds now, so that lines a file leaves out keep their values.
Program currentProgram(HostedEffect& effect) {
    Program program;
    for (int i = 0; i < kNumParameters; ++i)
        program.setValue(i, effect.parameter(i));
    program.setName(effect.programName());
    return program;
}

void handOver(HostedEffect& effect, const Program& program) {
    for (int i = 0; i < kNumParameters; ++i)
        effect.setParameter(i, program.value(i));
    effect.renameProgram(program.name());
}

void check(FileKind kind, FileReadResult result, const std::string& path) {
    if (result != FileReadResult::ok)
        throw std::runtime_error(path + ": " + std::string(readErrorMessage(kind, result)));
}

} // namespace

void loadPresetIntoCurrentProgram(HostedEffect& effect, const std::string& path) {
    Program program = currentProgram(effect);
    check(FileKind::preset, readPresetFile(path, program), path);
    handOver(effect, program);
}

void loadBankIntoAllPrograms(HostedEffect& effect, const std::string& path) {
    if (effect.programCount() != kNumPrograms || effect.parameterCount() != kNumParameters)
        throw std::runtime_error(path + ": the module's programs do not match the bank format");
    // Parameter calls carry no program number, so the loops below reach each program by selecting
    // it; the number kept here undoes that at the end.
    const vst::intptr current = effect.dispatch(vst::effGetProgram);
    auto bank = std::make_unique<std::array<Program, kNumPrograms>>();
    for (int p = 0; p < kNumPrograms; ++p) {
        effect.selectProgram(p);
        (*bank)[static_cast<size_t>(p)] = currentProgram(effect);
    }
    FileReadResult result = readBankFile(path, *bank);
    if (result == FileReadResult::ok) {
        for (int p = 0; p < kNumPrograms; ++p) {
            effect.selectProgram(p);
            handOver(effect, (*bank)[static_cast<size_t>(p)]);
        }
    }
    // Comes before check(), which throws on a failed read: the module returns to its earlier
    // program either way.
    effect.selectProgram(static_cast<int>(current));
    check(FileKind::bank, result, path);
}

} // namespace quillora::render
