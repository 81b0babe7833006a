// Where the WAV goes, settled before anything is rendered. `-` is standard
// output; a device or FIFO is written in place; a regular file (through any
// symbolic links, which stay) is written to a temporary beside it (see
// PartFiles.h) that replaces it only at commit(), so a failed or interrupted
// render leaves the old file as it was. Read-only targets, terminals and
// targets that are one of the input files (standard output too) are refused.
// POSIX calls only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillora::render {

class OutputTarget {
public:
    // `inputs` are the files the render reads (the module among them),
    // compared by device and inode.
    // Throws std::runtime_error with a one-line reason.
    OutputTarget(const std::string& path, const std::vector<std::string>& inputs);
    ~OutputTarget(); // removes the temporary file unless committed
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    int descriptor() const { return fd_; }
    // Whether bytes already written can be rewritten (the header's sizes),
    // and where the output began.
    bool seekable() const { return seekable_; }
    std::int64_t start() const { return start_; }
    // Whether the audio goes where standard output goes (`-`, /dev/stdout).
    bool sharesStandardOutput() const { return sharesStandardOutput_; }
    const std::string& name() const { return name_; } // for messages
    // Whether nothing reaches the target before commit() (a regular file).
    bool replacedWhole() const { return !real_.empty(); }
    // "; the old file is kept" where a failure leaves an older file, else "".
    const char* keptNote() const { return replaces_ ? "; the old file is kept" : ""; }

    // Makes the written bytes the target's contents. Throws on failure, with
    // the old file kept.
    void commit();

private:
    void openInPlace(const std::string& path);
    void openBeside(const std::string& real, bool exists, unsigned mode, unsigned owner,
                    unsigned group);

    std::string name_;
    std::string real_;      // the file that commit() replaces
    std::string temporary_; // empty when writing in place
    int fd_ = -1;
    bool seekable_ = false;
    bool standardOutput_ = false;
    bool replaces_ = false;
    bool sharesStandardOutput_ = false;
    std::int64_t start_ = 0;
};

} // namespace quillora::render
