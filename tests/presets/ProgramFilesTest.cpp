// Preset and bank files on streams: headers, line ends, short and long banks,
// read errors part-way, and the exact bytes written.
#include "presets/ProgramFiles.h"
#include "presets/RegularFileReading.h"

#include "ProgramFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace quillora::test {
namespace {

// Runs the preset and bank readers and writers on in-memory streams, and compares both their
// result codes and the programs they leave behind. bankText builds a bank file of numbered
// programs with a chosen line end; its text is input for the reading tests and also the output
// expected of writeBank, so both directions are held to one format. The table-driven reading tests
// begin with untouched programs, which tells a slot the reader left alone from one it set.
// FailingFile takes the place of the string stream where a read has to break off part-way.
std::string bankText(int lines, std::string_view end = "\r\n") {
    std::string text = std::string(kBankHeader) + std::string(end);
    for (int slot = 0; slot < lines; ++slot) {
        std::string line = lineOf(numberedProgram(slot));
        // lineOf ends its line in CR LF; those two bytes go so that `end` alone decides the line
        // end.
        line.resize(line.size() - 2);
        text += line + std::string(end);
    }
    return text;
}

// An ok result does not imply that programs changed: a file with only the header is ok with
// changedSlots 0. Lines past the last slot are ignored, so 150 lines still change just 99.
struct BankCase {
    const char* what;
    std::string text;
    FileReadResult result;
    int changedSlots; // programs 0..changedSlots-1 take the numbered lines
};

TEST(BankFileReading, GivesEachLineToTheNextSlot) {
    // Lines end at a line feed. With carriage returns only, the whole text is therefore one long
    // first line, which cannot equal the header.
    const BankCase cases[] = {
        {"a full bank", bankText(99), FileReadResult::ok, 99},
        {"40 lines", bankText(40), FileReadResult::ok, 40},
        {"10 lines", bankText(10), FileReadResult::ok, 10},
        {"150 lines", bankText(150), FileReadResult::ok, 99},
        {"only the header with its line end", bankText(0), FileReadResult::ok, 0},
        {"only the header", std::string(kBankHeader), FileReadResult::ok, 0},
        {"line feeds only", bankText(99, "\n"), FileReadResult::ok, 99},
        {"no line end after the last line", bankText(5).substr(0, bankText(5).size() - 2),
         FileReadResult::ok, 5},
        {"carriage returns only", bankText(99, "\r"), FileReadResult::wrongHeader, 0},
        {"a preset file", std::string(kPresetHeader) + "\r\n" + bankText(1).substr(22),
         FileReadResult::wrongHeader, 0},
        {"an empty file", "", FileReadResult::wrongHeader, 0},
    };
    for (const auto& c : cases) {
        // A fresh bank for each case, so that slots filled by a longer case cannot hide a short
        // one's missing lines.
        Bank bank = untouchedBank();
        std::istringstream in(c.text);
        EXPECT_EQ(readBank(in, bank), c.result) << c.what;
        for (int slot = 0; slot < kNumPrograms; ++slot) {
            const Program expected =
                slot < c.changedSlots ? numberedProgram(slot) : untouchedProgram(slot);
            ASSERT_TRUE(sameProgram(bank[slot], expected)) << c.what << ", slot " << slot;
        }
    }
}

TEST(BankFileReading, AnEmptyLineLeavesOnlyItsOwnProgram) {
    std::string text = bankText(99);
    const std::string line3 = lineOf(numberedProgram(3));
    // Only the text of the line goes, its line end stays. The line count is unchanged, so slot 4
    // must still get its own line and not move up into slot 3.
    text.replace(text.find(line3), line3.size(), "\r\n");
    Bank bank = untouchedBank();
    std::istringstream in(text);
    std::vector<int> rejected; // file lines: the header is line 1, slot 3 line 5
    // A rejected line does not fail the load: the result stays ok and the callback alone tells
    // which line was skipped.
    ASSERT_EQ(readBank(in, bank, [&](int line) { rejected.push_back(line); }), FileReadResult::ok);
    EXPECT_EQ(rejected, std::vector<int>{5});
    for (int slot = 0; slot < kNumPrograms; ++slot)
        EXPECT_TRUE(
            sameProgram(bank[slot], slot == 3 ? untouchedProgram(3) : numberedProgram(slot)))
            << "slot " << slot;
}

// `changed` is separate from `result` because a right header with a missing or empty program line
// is still ok, yet leaves the program as it was.
struct PresetCase {
    const char* what;
    std::string text;
    FileReadResult result;
    bool changed;
};

TEST(PresetFileReading, ChecksTheHeaderExactlyAndReadsOneLine) {
    const std::string line = lineOf(numberedProgram(7));
    const std::string bare = line.substr(0, line.size() - 2);
    const std::string header(kPresetHeader);
    // At most one CR is dropped before the line feed, so CR CR LF leaves a stray CR on the header
    // and it no longer matches. An empty program line is not skipped in search of a later one.
    const PresetCase cases[] = {
        {"CR LF", header + "\r\n" + line, FileReadResult::ok, true},
        {"LF only", header + "\n" + bare + "\n", FileReadResult::ok, true},
        {"no final line end", header + "\r\n" + bare, FileReadResult::ok, true},
        {"further lines ignored", header + "\r\n" + line + lineOf(numberedProgram(8)),
         FileReadResult::ok, true},
        {"missing program line", header + "\r\n", FileReadResult::ok, false},
        {"header without line end", header, FileReadResult::ok, false},
        {"empty program line", header + "\r\n\r\n" + line, FileReadResult::ok, false},
        {"header and a space", header + " \r\n" + line, FileReadResult::wrongHeader, false},
        {"lower case", "quillora preset\r\n" + line, FileReadResult::wrongHeader, false},
        {"the bank header", std::string(kBankHeader) + "\r\n" + line, FileReadResult::wrongHeader,
         false},
        {"a byte-order mark", "\xEF\xBB\xBF" + header + "\r\n" + line, FileReadResult::wrongHeader,
         false},
        {"carriage returns only", header + "\r" + bare + "\r", FileReadResult::wrongHeader, false},
        {"a lone CR before CR LF", header + "\r\r\n" + line, FileReadResult::wrongHeader, false},
        {"an empty file", "", FileReadResult::wrongHeader, false},
        {"a long first line", std::string(1 << 20, 'x'), FileReadResult::wrongHeader, false},
    };
    for (const auto& c : cases) {
        Program p = untouchedProgram();
        std::istringstream in(c.text);
        EXPECT_EQ(readPreset(in, p), c.result) << c.what;
        EXPECT_TRUE(sameProgram(p, c.changed ? numberedProgram(7) : untouchedProgram())) << c.what;
    }
}

TEST(PresetFileReading, KeepsALoneCarriageReturnInTheName) {
    Program p;
    // Thirteen values, then the name. The CR inside the name is kept, while the one just before
    // the line feed belongs to the line end.
    std::istringstream in(std::string(kPresetHeader) + "\n0 0 0 0 0 0 0 0 0 0 0 0 0 A\rB\r\n");
    ASSERT_EQ(readPreset(in, p), FileReadResult::ok);
    EXPECT_STREQ(p.name(), "A\rB");
}

// A file whose reads fail once `goodBytes` of its text have been served, as
// a disk or a network share failing part-way; in a small chunk so that the
// failure can fall anywhere.
class FailingFile final : public FileReadBuffer {
public:
    // goodBytes must not exceed the text's length, since readSome limits its copy by good_ and not
    // by the size of the text.
    FailingFile(std::string text, size_t goodBytes) : text_(std::move(text)), good_(goodBytes) {}

protected:
    std::ptrdiff_t readSome(char* to, std::size_t room) override {
        // 0 reports a true end of file and -1 an error. The end is reported only if the whole text
        // was served; stopping any earlier counts as a failure.
        if (at_ >= good_)
            return at_ >= text_.size() ? 0 : -1;
        // With goodBytes 10 and enough room, the calls give 7 bytes, then 3, then -1.
        const size_t n = std::min({room, good_ - at_, size_t{7}});
        std::memcpy(to, text_.data() + at_, n);
        at_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string text_;
    size_t good_, at_ = 0;
};

// A bank file may lawfully lack its last line end, so text cut off by an error can look complete.
// The readers have to notice the error itself, and must neither store a program nor report a
// rejected line before they know the read succeeded.
TEST(ProgramFileReading, AReadErrorAnywhereChangesNothing) {
    const std::string bank = bankText(99);
    const std::string preset =
        std::string(kPresetHeader) + "\r\n" + lineOf(numberedProgram(7)) + "trailing\r\n";
    const size_t presetLineEnd = preset.find("trailing");
    // The last two sizes are the closest calls: 3 bytes short loses the last character of the
    // final name, 1 byte short only the closing line feed.
    for (size_t good : {size_t{0}, size_t{10}, size_t{22}, size_t{40}, bank.size() / 2,
                        bank.size() - 3, bank.size() - 1}) {
        SCOPED_TRACE("bank fails after " + std::to_string(good) + " bytes");
        Bank programs = untouchedBank();
        std::vector<int> rejected;
        FailingFile file(bank, good);
        // The stream does not own its buffer, so `file` is declared first and outlives it.
        std::istream in(&file);
        EXPECT_EQ(readBank(in, programs, [&](int line) { rejected.push_back(line); }),
                  FileReadResult::unreadable);
        EXPECT_TRUE(rejected.empty());
        for (int slot = 0; slot < kNumPrograms; ++slot)
            ASSERT_TRUE(sameProgram(programs[slot], untouchedProgram(slot))) << "slot " << slot;
    }
    // 17 is the 15-byte header plus CR LF: the failure comes just as the program line is wanted. A
    // real end of file there would be ok.
    for (size_t good : {size_t{5}, size_t{17}, presetLineEnd - 8, presetLineEnd - 1}) {
        SCOPED_TRACE("preset fails after " + std::to_string(good) + " bytes");
        Program program = untouchedProgram();
        FailingFile file(preset, good);
        std::istream in(&file);
        EXPECT_EQ(readPreset(in, program), FileReadResult::unreadable);
        EXPECT_TRUE(sameProgram(program, untouchedProgram()));
    }
    // What lies past what a reader reads cannot fail it.
    Program program = untouchedProgram();
    // Everything up to and including the program line's LF is served, and the next read would
    // fail. One byte less is unreadable in the loop above, so this pins down that readPreset stops
    // at that line feed.
    FailingFile file(preset, presetLineEnd);
    std::istream in(&file);
    EXPECT_EQ(readPreset(in, program), FileReadResult::ok);
    EXPECT_TRUE(sameProgram(program, numberedProgram(7)));
}

TEST(ProgramFileWriting, WritesExactlyTheHeaderAndTheProgramLines) {
    std::ostringstream preset;
    ASSERT_TRUE(writePreset(preset, makeProgram(kDefaultValues, "Empty")));
    EXPECT_EQ(preset.str(),
              "Quillora Preset\r\n0.5 0.5 0.5 0.5 0 0.5 0 0.5 0.5 0 1 0.5 1 Empty\r\n");
    // 17 bytes of header line and 49 of program line: 29 for the values, 13 spaces, 5 for the name
    // and 2 for CR LF.
    EXPECT_EQ(preset.str().size(), 66u);

    Bank bank;
    for (int slot = 0; slot < kNumPrograms; ++slot)
        bank[slot] = numberedProgram(slot);
    std::ostringstream out;
    ASSERT_TRUE(writeBank(out, bank));
    EXPECT_EQ(out.str(), bankText(99));
}

TEST(ProgramFileWriting, ReportsAFailingStream) {
    std::ostringstream out;
    // With badbit set beforehand no output gets through, so both writers must report the stream's
    // state.
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(writePreset(out, Program{}));
    Bank bank;
    EXPECT_FALSE(writeBank(out, bank));
}

TEST(ReadErrorMessages, NameTheKindOfFile) {
    // A successful read has an empty message, so there is nothing to show.
    EXPECT_EQ(readErrorMessage(FileKind::preset, FileReadResult::ok), "");
    EXPECT_EQ(readErrorMessage(FileKind::bank, FileReadResult::unreadable),
              "The selected file could not be opened.");
    EXPECT_EQ(readErrorMessage(FileKind::preset, FileReadResult::wrongHeader),
              "The selected file is not a Quillora preset.");
    EXPECT_EQ(readErrorMessage(FileKind::bank, FileReadResult::wrongHeader),
              "The selected file is not a Quillora preset bank.");
}

} // namespace
} // namespace quillora::test
