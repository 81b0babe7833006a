// Preset files (*.vkp, one program) and bank files (*.vkb, all 99 programs):
// reading and writing on streams and on paths, the header check and the
// user-facing message texts. Portable; calls only the program line
// (Program::writeLine/parseLine) and the standard library. Both the editor's
// file commands and host-side tools use this one reader.
#pragma once

#include "engine/Limits.h"
#include "engine/Program.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <span>
#include <string_view>

namespace quillora {

inline constexpr std::string_view kPresetHeader = "Quillora Preset";
inline constexpr std::string_view kBankHeader = "Quillora Preset Bank";
inline constexpr std::string_view kPresetExtension = "vkp";
inline constexpr std::string_view kBankExtension = "vkb";

inline constexpr std::string_view kErrorCaption = "Error";
inline constexpr std::string_view kSaveFailedMessage = "The file could not be saved.";
inline constexpr std::string_view kOpenFailedMessage = "The selected file could not be opened.";
inline constexpr std::string_view kNotPresetMessage = "The selected file is not a Quillora preset.";
inline constexpr std::string_view kNotBankMessage =
    "The selected file is not a Quillora preset bank.";

enum class FileKind { preset, bank };
enum class FileReadResult { ok, unreadable, wrongHeader };

// The message the user sees for a failed read; empty for ok.
std::string_view readErrorMessage(FileKind kind, FileReadResult result);

// Whether Program::parseLine takes this line (it has at least 13 tokens).
bool acceptsProgramLine(std::string_view line);

// Told the number in the file (the header is line 1) of each program line
// that a reader read and rejected, for a tool that names it.
using RejectedLineSink = std::function<void(int lineNumber)>;

// Readers. A wrong header, an unopenable file or a read error anywhere in
// what is read (unreadable) changes nothing, and the sink hears of rejected
// lines only once the file was read whole; after a good header each program
// line is applied to its program in turn (lines with fewer than 13 tokens
// leave their program as it was). Never from the audio thread, which may read
// the values meanwhile.
FileReadResult readPreset(std::istream& in, Program& program,
                          const RejectedLineSink& rejected = {});
FileReadResult readBank(std::istream& in, std::span<Program, kNumPrograms> bank,
                        const RejectedLineSink& rejected = {});
FileReadResult readPresetFile(const std::filesystem::path& path, Program& program,
                              const RejectedLineSink& rejected = {});
FileReadResult readBankFile(const std::filesystem::path& path,
                            std::span<Program, kNumPrograms> bank,
                            const RejectedLineSink& rejected = {});

// Writers: header and program lines, CR LF line ends. The stream writers
// answer whether the stream is still good.
bool writePreset(std::ostream& out, const Program& program);
bool writeBank(std::ostream& out, std::span<const Program, kNumPrograms> bank);

// Path writers: true only when the whole file reached the disk. A regular
// file is replaced only once its successor is complete, so a failed save
// leaves the old file intact.
bool writePresetFile(const std::filesystem::path& path, const Program& program);
bool writeBankFile(const std::filesystem::path& path, std::span<const Program, kNumPrograms> bank);

} // namespace quillora
