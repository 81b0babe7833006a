#include "StderrDialogs.h"

#include <cstdio>
#include <string>

namespace quillora {

std::optional<std::filesystem::path> StderrDialogs::chooseFile(NativeOwner,
                                                               const FileDialogRequest& request) {
    const std::string text = "Quillora: cannot show the \"" + std::string(request.title) +
                             "\" dialog: install zenity or kdialog.\n";
    std::fputs(text.c_str(), stderr);
    return std::nullopt;
}

void StderrDialogs::showError(NativeOwner, std::string_view text) {
    const std::string line = "Quillora: Error: " + std::string(text) + "\n";
    std::fputs(line.c_str(), stderr);
}

} // namespace quillora
