// Windows side of openRegularFileForReading: CreateFileW never waits for a
// pipe's writer; the open handle is refused unless it is a disk file and not
// a folder (pipes, consoles, NUL and other devices are not disk files).
#include "presets/RegularFileReading.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

namespace quillora {
namespace {

class Win32FileBuffer final : public FileReadBuffer {
public:
    explicit Win32FileBuffer(HANDLE file) : file_(file) {}
    ~Win32FileBuffer() override { CloseHandle(file_); }
    Win32FileBuffer(const Win32FileBuffer&) = delete;
    Win32FileBuffer& operator=(const Win32FileBuffer&) = delete;

protected:
    std::ptrdiff_t readSome(char* to, std::size_t room) override {
        DWORD got = 0;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(room, 1u << 20));
        if (!ReadFile(file_, to, ask, &got, nullptr))
            return -1;
        return static_cast<std::ptrdiff_t>(got);
    }

private:
    HANDLE file_;
};

bool isRegularDiskFile(HANDLE file) {
    if (GetFileType(file) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

std::unique_ptr<std::streambuf> openRegularFileForReading(const std::filesystem::path& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    if (!isRegularDiskFile(file)) {
        CloseHandle(file);
        return nullptr;
    }
    try {
        return std::make_unique<Win32FileBuffer>(file);
    } catch (...) {
        CloseHandle(file);
        throw;
    }
}

} // namespace quillora
