#include "presets/SafeFileWrite.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace quillora {
namespace fs = std::filesystem;
namespace {

enum class Written { ok, refused, notOpened, failed };

Written writeAll(const fs::path& path, std::string_view contents) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!out) // refused: no permission, as opposed to no room or another fault
        return errno == EACCES || errno == EPERM ? Written::refused : Written::notOpened;
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.flush();
    out.close(); // a buffer that cannot be flushed shows here
    return out.fail() ? Written::failed : Written::ok;
}

// For a folder that lets us write the file but not create one beside it. The
// old contents are put back if the new ones do not fit (on a full disk their
// own blocks are free again by then); a file we may not read, or one far
// larger than any bank, cannot be kept.
bool writeInPlace(const fs::path& path, std::string_view contents) {
    constexpr std::uintmax_t kMostKept = 1u << 20;
    std::error_code ec;
    std::ifstream in;
    if (const std::uintmax_t size = fs::file_size(path, ec); !ec && size <= kMostKept)
        in.open(path, std::ios::binary);
    const bool readable = in.is_open();
    std::string old;
    if (readable)
        old.assign(std::istreambuf_iterator<char>(in), {});
    in.close();
    if (writeAll(path, contents) == Written::ok)
        return true;
    if (readable)
        writeAll(path, old);
    return false;
}

// A file marked read-only stays so even for a user who could override it
// (an administrator, or root), as on Windows.
bool hasWriteBit(const fs::file_status& status) {
    constexpr fs::perms anyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (status.permissions() & anyWrite) != fs::perms::none;
}

// Opens without creating or truncating: tells a read-only or locked file.
bool isWritable(const fs::path& path) {
    std::fstream probe(path, std::ios::binary | std::ios::in | std::ios::out);
    return probe.is_open();
}

std::uint64_t randomNumber() {
    try {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        return static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

fs::path temporaryBeside(const fs::path& target) {
    std::error_code ec;
    std::uint64_t n = randomNumber();
    for (int attempt = 0; attempt < 100; ++attempt, n = n * 6364136223846793005ull + 1) {
        // Short, so a long target name still leaves room; hidden on Linux.
        const fs::path candidate =
            target.parent_path() / (".quillora-" + std::to_string(n >> 24) + ".tmp");
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found)
            return candidate;
    }
    return {};
}

} // namespace

bool replaceFileContents(const fs::path& target, std::string_view contents) {
    std::error_code ec;
    fs::path real = target;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        real = fs::weakly_canonical(target, ec);
        if (ec)
            return false;
    }
    const fs::file_status status = fs::status(real, ec);
    const bool exists = fs::exists(status);
    if (exists && fs::is_directory(status))
        return false;
    if (exists && !fs::is_regular_file(status))
        return writeAll(real, contents) == Written::ok;
    if (exists && (!hasWriteBit(status) || !isWritable(real)))
        return false;

    const fs::path temporary = temporaryBeside(real);
    const Written written = temporary.empty() ? Written::notOpened : writeAll(temporary, contents);
    if (written == Written::refused)
        return exists && writeInPlace(real, contents);
    if (written == Written::notOpened)
        return false;
    if (written == Written::failed) {
        fs::remove(temporary, ec);
        return false;
    }
    if (exists)
        fs::permissions(temporary, status.permissions(), ec); // best effort
    fs::rename(temporary, real, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace quillora
