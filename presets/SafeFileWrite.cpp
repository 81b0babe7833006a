#include "presets/SafeFileWrite.h"

#include "presets/ProcessId.h"

#include <cerrno>
#include <charconv>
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

// The system's reason for the last failure, or a general one.
std::error_code lastError() {
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

Written writeAll(const fs::path& path, std::string_view contents, std::error_code* why = nullptr) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!out) { // refused: no permission, as opposed to no room or another fault
        if (why != nullptr)
            *why = lastError();
        return errno == EACCES || errno == EPERM ? Written::refused : Written::notOpened;
    }
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.flush();
    out.close(); // a buffer that cannot be flushed shows here
    if (out.fail() && why != nullptr)
        *why = lastError();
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

constexpr std::string_view kTemporaryPrefix = ".quillora-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// The target as a replacement sees it: a symbolic link stands for the file
// it names.
struct Target {
    fs::path real;
    fs::file_status status;
    bool exists = false;
    bool resolved = true;
};

Target resolve(const fs::path& target) {
    Target t{target, {}};
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        t.real = fs::weakly_canonical(target, ec);
        t.resolved = !ec;
    }
    t.status = fs::status(t.real, ec);
    t.exists = fs::exists(t.status);
    return t;
}

bool isReadOnly(const Target& t) {
    return t.exists && fs::is_regular_file(t.status) &&
           (!hasWriteBit(t.status) || !isWritable(t.real));
}

} // namespace

fs::path temporaryBeside(const fs::path& target) {
    std::error_code ec;
    std::uint64_t n = randomNumber();
    const std::string owner = std::to_string(currentProcessId()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt, n = n * 6364136223846793005ull + 1) {
        // Short, so a long target name still leaves room; hidden on Linux.
        const fs::path candidate =
            target.parent_path() / (std::string(kTemporaryPrefix) + owner +
                                    std::to_string(n >> 34) + std::string(kTemporarySuffix));
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found)
            return candidate;
    }
    return {};
}

std::optional<std::uint64_t> temporaryOwner(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix))
        return std::nullopt;
    name = name.substr(kTemporaryPrefix.size(),
                       name.size() - kTemporaryPrefix.size() - kTemporarySuffix.size());
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || !digits(name.substr(0, dash)) ||
        !digits(name.substr(dash + 1)))
        return std::nullopt;
    std::uint64_t owner = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, owner);
    if (error != std::errc())
        return std::nullopt;
    return owner;
}

std::error_code checkFileReplacement(const fs::path& target, std::size_t bytes) {
    const Target t = resolve(target);
    if (!t.resolved)
        return std::make_error_code(std::errc::no_such_file_or_directory);
    if (t.exists && fs::is_directory(t.status))
        return std::make_error_code(std::errc::is_a_directory);
    if (t.exists && !fs::is_regular_file(t.status))
        return {}; // written in place, as it is
    if (isReadOnly(t))
        return std::make_error_code(std::errc::permission_denied);
    const fs::path temporary = temporaryBeside(t.real);
    if (temporary.empty())
        return std::make_error_code(std::errc::file_exists);
    std::error_code why;
    const Written written = writeAll(temporary, std::string(bytes, '\n'), &why);
    std::error_code ec;
    if (written != Written::notOpened && written != Written::refused)
        fs::remove(temporary, ec);
    if (written == Written::refused && t.exists)
        return {}; // the target is written in place
    return written == Written::ok ? std::error_code() : why;
}

bool replaceFileContents(const fs::path& target, std::string_view contents) {
    const Target t = resolve(target);
    if (!t.resolved)
        return false;
    const fs::path& real = t.real;
    const fs::file_status& status = t.status;
    const bool exists = t.exists;
    if (exists && fs::is_directory(status))
        return false;
    if (exists && !fs::is_regular_file(status))
        return writeAll(real, contents) == Written::ok;
    if (isReadOnly(t))
        return false;

    const fs::path temporary = temporaryBeside(real);
    const Written written = temporary.empty() ? Written::notOpened : writeAll(temporary, contents);
    if (written == Written::refused)
        return exists && writeInPlace(real, contents);
    if (written == Written::notOpened)
        return false;
    std::error_code ec;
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
