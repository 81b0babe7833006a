#include "presets/ProgramFiles.h"

#include "presets/LineReading.h"
#include "presets/RegularFileReading.h"
#include "presets/SafeFileWrite.h"

#include <algorithm>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quillora {
namespace {

void writeHeader(std::ostream& out, std::string_view header) {
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.write("\r\n", 2);
}

// Reads a whole file through `read` (header check included), after opening it
// without waiting: pipes, sockets, devices and folders read as unopenable.
// Bytes arrive untranslated on every system: line ends are handled here.
template <typename Read>
FileReadResult readRegularFile(const std::filesystem::path& path, Read read) {
    const std::unique_ptr<std::streambuf> file = openRegularFileForReading(path);
    if (!file)
        return FileReadResult::unreadable;
    std::istream in(file.get());
    return read(in);
}

// A stream that fails while reading the first line (a folder opened as a
// file, an input error) could not be read rather than having a wrong header.
FileReadResult checkHeader(std::istream& in, std::string_view header) {
    if (readHeader(in, header))
        return FileReadResult::ok;
    return in.bad() ? FileReadResult::unreadable : FileReadResult::wrongHeader;
}

} // namespace

std::string_view readErrorMessage(FileKind kind, FileReadResult result) {
    switch (result) {
    case FileReadResult::ok:
        return {};
    case FileReadResult::unreadable:
        return kOpenFailedMessage;
    case FileReadResult::wrongHeader:
        return kind == FileKind::preset ? kNotPresetMessage : kNotBankMessage;
    }
    return kOpenFailedMessage;
}

FileReadResult readPreset(std::istream& in, Program& program, const RejectedLineSink& rejected) {
    if (const FileReadResult header = checkHeader(in, kPresetHeader); header != FileReadResult::ok)
        return header;
    std::string line;
    readLine(in, line); // a missing line reads as empty and changes nothing
    if (in.bad())
        return FileReadResult::unreadable; // a line cut short by a read error
    program.parseLine(line);
    if (rejected && !acceptsProgramLine(line))
        rejected(2);
    return FileReadResult::ok;
}

FileReadResult readBank(std::istream& in, std::span<Program, kNumPrograms> bank,
                        const RejectedLineSink& rejected) {
    if (const FileReadResult header = checkHeader(in, kBankHeader); header != FileReadResult::ok)
        return header;
    // Read into a copy first: a read error part-way leaves the bank whole.
    std::vector<Program> read(bank.begin(), bank.end());
    std::vector<int> rejectedLines;
    std::string line;
    // Every line takes the next slot, accepted or not; lines past the last
    // slot are never read.
    for (size_t slot = 0; slot < read.size() && readLine(in, line); ++slot) {
        read[slot].parseLine(line);
        if (!acceptsProgramLine(line))
            rejectedLines.push_back(static_cast<int>(slot) + 2);
    }
    if (in.bad())
        return FileReadResult::unreadable;
    std::copy(read.begin(), read.end(), bank.begin());
    if (rejected)
        for (const int number : rejectedLines)
            rejected(number);
    return FileReadResult::ok;
}

FileReadResult readPresetFile(const std::filesystem::path& path, Program& program,
                              const RejectedLineSink& rejected) {
    return readRegularFile(path,
                           [&](std::istream& in) { return readPreset(in, program, rejected); });
}

FileReadResult readBankFile(const std::filesystem::path& path,
                            std::span<Program, kNumPrograms> bank,
                            const RejectedLineSink& rejected) {
    return readRegularFile(path, [&](std::istream& in) { return readBank(in, bank, rejected); });
}

bool writePreset(std::ostream& out, const Program& program) {
    writeHeader(out, kPresetHeader);
    program.writeLine(out);
    return out.good();
}

bool writeBank(std::ostream& out, std::span<const Program, kNumPrograms> bank) {
    writeHeader(out, kBankHeader);
    for (const Program& program : bank)
        program.writeLine(out);
    return out.good();
}

bool writePresetFile(const std::filesystem::path& path, const Program& program) {
    std::ostringstream text;
    return writePreset(text, program) && replaceFileContents(path, text.view());
}

bool writeBankFile(const std::filesystem::path& path, std::span<const Program, kNumPrograms> bank) {
    std::ostringstream text;
    return writeBank(text, bank) && replaceFileContents(path, text.view());
}

} // namespace quillora
