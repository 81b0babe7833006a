// Small builders shared by the preset tests: programs from value lists, the
// text of a program line, a distinctive bank, a scratch folder.
#pragma once

#include "engine/Limits.h"
#include "engine/Program.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

namespace quillora::test {

using Values = std::array<float, kNumParameters>;
using Bank = std::array<Program, kNumPrograms>;

inline constexpr Values kDefaultValues{0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f,
                                       0.5f, 0.5f, 0.0f, 1.0f, 0.5f, 1.0f};

inline Program makeProgram(const Values& values, std::string_view name) {
    Program p;
    for (int i = 0; i < kNumParameters; ++i)
        p.setValue(i, values[i]);
    p.setName(name);
    return p;
}

inline Values valuesOf(const Program& p) {
    Values v{};
    for (int i = 0; i < kNumParameters; ++i)
        v[i] = p.value(i);
    return v;
}

inline std::string lineOf(const Program& p) {
    std::ostringstream out;
    p.writeLine(out);
    return out.str();
}

// A program no file in the tests describes, to see what a read left alone.
inline Program untouchedProgram(int slot = 0) {
    Values v{};
    for (int i = 0; i < kNumParameters; ++i)
        v[i] = 0.7f + 0.001f * static_cast<float>(slot * kNumParameters + i);
    return makeProgram(v, "Untouched " + std::to_string(slot));
}

inline Bank untouchedBank() {
    Bank bank;
    for (int slot = 0; slot < kNumPrograms; ++slot)
        bank[slot] = untouchedProgram(slot);
    return bank;
}

// The program of `slot` in test banks: values and name differ per slot, and
// the values are short decimals, so they survive a save and load exactly.
inline Program numberedProgram(int slot) {
    Values v{};
    for (int i = 0; i < kNumParameters; ++i)
        v[i] = static_cast<float>((slot * 100 + i) / 10000.0);
    return makeProgram(v, "Slot " + std::to_string(slot));
}

inline bool sameProgram(const Program& a, const Program& b) {
    return valuesOf(a) == valuesOf(b) && std::string_view(a.name()) == b.name();
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device device;
        path_ = std::filesystem::temp_directory_path() /
                ("quillora-presets-" + std::to_string(device()) + std::to_string(device()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

} // namespace quillora::test
