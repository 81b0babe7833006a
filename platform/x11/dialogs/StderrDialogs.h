// The last resort on a desktop without zenity or kdialog: no file can be
// chosen, and both that and every message are written to standard error.
// Stands in until the editor provides its in-window dialogs.
#pragma once

#include "presets/FileDialogs.h"

namespace quillora {

class StderrDialogs : public FileDialogs {
public:
    std::optional<std::filesystem::path> chooseFile(NativeOwner owner,
                                                    const FileDialogRequest& request) override;
    void showError(NativeOwner owner, std::string_view text) override;
};

} // namespace quillora
