// A stand-in for zenity or kdialog: a script in a scratch folder that records
// each call's arguments and gives scripted answers. Put its folder on the
// search path the dialogs use.
#pragma once

#include "ProgramFixtures.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::test {

// A folder with a stand-in `tool`: call n writes its arguments, each ended by
// a zero byte, to callN, prints the file answerN and exits with statusN.
class FakeTool {
public:
    explicit FakeTool(std::string_view tool) {
        const std::filesystem::path script = folder / std::string(tool);
        writeBytes(script, "#!/bin/sh\n"
                           "d=\"${0%/*}\"\n"
                           "n=$(( $(/bin/cat \"$d/count\" 2>/dev/null || echo 0) + 1 ))\n"
                           "echo $n > \"$d/count\"\n"
                           "printf '%s\\0' \"${0##*/}\" \"$@\" > \"$d/call$n\"\n"
                           "/bin/cat \"$d/answer$n\" 2>/dev/null\n"
                           "exit $(/bin/cat \"$d/status$n\" 2>/dev/null || echo 0)\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    void script(int call, std::string_view answer, int status = 0) {
        writeBytes(folder / ("answer" + std::to_string(call)), answer);
        writeBytes(folder / ("status" + std::to_string(call)), std::to_string(status));
    }
    std::vector<std::string> call(int n) const {
        const std::string bytes = readBytes(folder / ("call" + std::to_string(n)));
        std::vector<std::string> args;
        for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
             start = end + 1)
            args.push_back(bytes.substr(start, end - start));
        return args;
    }
    int calls() const {
        return std::filesystem::exists(folder / "count") ? std::stoi(readBytes(folder / "count"))
                                                         : 0;
    }

    ScratchFolder folder;
};

} // namespace quillora::test
