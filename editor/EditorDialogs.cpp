/*
 * Turns the file commands' two dialog calls into messages inside the editor; both go through
 * showMessage, so a later text replaces the one before it.
 */
#include "editor/EditorDialogs.h"

#include "editor/Editor.h"
#include "presets/ProgramFiles.h"

#include <string>

namespace quillora {

std::optional<std::filesystem::path> EditorDialogs::chooseFile(NativeOwner,
                                                               const FileDialogRequest& request) {
    editor.showMessage(request.title,
                       "No file dialog can be shown here: install zenity or kdialog.");
    // Empty means no file was chosen.
    return std::nullopt;
}

void EditorDialogs::showError(NativeOwner, std::string_view text) {
    editor.showMessage(kErrorCaption, text);
}

} // namespace quillora
