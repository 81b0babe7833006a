// The last resort on a desktop without zenity or kdialog: no file can be
// chosen, and both that and every message are written to standard error,
// then handed to `next` (the editor's in-window messages) when there is one.
#pragma once

#include "presets/FileDialogs.h"

#include <memory>

namespace quillora {

class StderrDialogs : public FileDialogs {
public:
    explicit StderrDialogs(std::unique_ptr<FileDialogs> next = nullptr) : next_(std::move(next)) {}

    std::optional<std::filesystem::path> chooseFile(NativeOwner owner,
                                                    const FileDialogRequest& request) override;
    void showError(NativeOwner owner, std::string_view text) override;

private:
    std::unique_ptr<FileDialogs> next_;
};

} // namespace quillora
