// Opening a preset or bank file for reading without ever waiting. A path that
// names anything but a regular file (a pipe, a socket, a device, a folder) is
// refused like one that cannot be opened, so a pipe chosen in a dialog cannot
// freeze the host's user-interface thread. This header is the whole contract:
// the system part is platform/<system>/files/RegularFileReading.cpp, built
// into quillora_presets.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <streambuf>

namespace quillora {

// A read-only stream buffer over an open file. A read error throws from
// underflow, which the reading istream turns into its badbit.
class FileReadBuffer : public std::streambuf {
protected:
    // Reads up to `room` bytes into `to`; 0 at the end, -1 on an error.
    virtual std::ptrdiff_t readSome(char* to, std::size_t room) = 0;
    int_type underflow() override;

private:
    std::array<char, 4096> chunk_;
};

// Null when the path cannot be opened or names no regular file. Never waits
// for a writer or a device.
std::unique_ptr<std::streambuf> openRegularFileForReading(const std::filesystem::path& path);

} // namespace quillora
