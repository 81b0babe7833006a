/*
 * Writes each request to standard error before passing it on, so the message is out even when
 * there is no next_.
 */
#include "StderrDialogs.h"

#include <cstdio>
#include <string>

namespace quillora {

std::optional<std::filesystem::path> StderrDialogs::chooseFile(NativeOwner owner,
                                                               const FileDialogRequest& request) {
    const std::string text = "Quillora: cannot show the \"" + std::string(request.title) +
                             "\" dialog: install zenity or kdialog.\n";
    std::fputs(text.c_str(), stderr);
    if (next_)
        next_->chooseFile(owner, request); // shows the same; no file can come of it
    // Whatever next_ answered is dropped; the caller sees the same empty result as after a cancel.
    return std::nullopt;
}

void StderrDialogs::showError(NativeOwner owner, std::string_view text) {
    const std::string line = "Quillora: Error: " + std::string(text) + "\n";
    std::fputs(line.c_str(), stderr);
    if (next_)
        next_->showError(owner, text);
}

} // namespace quillora
