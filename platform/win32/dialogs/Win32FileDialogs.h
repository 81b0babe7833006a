// FileDialogs on Windows: GetSaveFileNameW / GetOpenFileNameW with a
// 260-character path buffer, and MessageBoxW, all owned by the host's
// window. Paths stay wide from the dialog to the file stream.
#pragma once

#include "presets/FileDialogs.h"

namespace quillora {

class Win32FileDialogs : public FileDialogs {
public:
    std::optional<std::filesystem::path> chooseFile(NativeOwner owner,
                                                    const FileDialogRequest& request) override;
    void showError(NativeOwner owner, std::string_view text) override;
};

} // namespace quillora
