// The file commands' last resort on a desktop without a dialog program: no
// file can be chosen, and that, like every error message, is shown inside
// the editor's window (when it is open). Standard error gets the same texts
// from the system dialogs' own fallback. UI thread.
#pragma once

#include "presets/FileDialogs.h"

namespace quillora {

class Editor;

class EditorDialogs : public FileDialogs {
public:
    explicit EditorDialogs(Editor& editor) : editor(editor) {}

    std::optional<std::filesystem::path> chooseFile(NativeOwner owner,
                                                    const FileDialogRequest& request) override;
    void showError(NativeOwner owner, std::string_view text) override;

private:
    Editor& editor;
};

} // namespace quillora
