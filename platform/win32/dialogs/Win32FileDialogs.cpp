/*
 * Runs the common dialogs as blocking calls: the request's UTF-8 text is widened into local
 * strings, the dialog structure points at them, and the path comes back in a stack buffer. Those
 * strings must therefore live until the call returns.
 */
#include "Win32FileDialogs.h"

#include "WideText.h"
#include "presets/ProgramFiles.h"

#include <windows.h>

#include <commdlg.h>

namespace quillora {

// request.flags goes to Windows unconverted, so each shared flag must equal its OFN_ value.
static_assert(FileDialogFlag::overwritePrompt == OFN_OVERWRITEPROMPT);
static_assert(FileDialogFlag::hideReadOnly == OFN_HIDEREADONLY);
static_assert(FileDialogFlag::pathMustExist == OFN_PATHMUSTEXIST);
static_assert(FileDialogFlag::fileMustExist == OFN_FILEMUSTEXIST);

std::optional<std::filesystem::path>
Win32FileDialogs::chooseFile(NativeOwner owner, const FileDialogRequest& request) {
    const std::wstring filter = filterList(request.filters);
    const std::wstring title = widen(request.title);
    const std::wstring extension = widen(request.defaultExtension);
    wchar_t file[MAX_PATH] = {}; // empty when the dialog opens

    OPENFILENAMEW dialog{}; // every field not set here stays zero
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(owner);
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = title.c_str();
    // A null pointer tells the dialog to append no extension to a typed name.
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = request.flags;

    const BOOL chosen = request.kind == FileDialogKind::save ? GetSaveFileNameW(&dialog)
                                                             : GetOpenFileNameW(&dialog);
    // Zero means Cancel or a dialog failure, such as a path too long for the buffer; the caller
    // gets nullopt for both.
    if (!chosen)
        return std::nullopt;
    return std::filesystem::path(std::wstring(file));
}

void Win32FileDialogs::showError(NativeOwner owner, std::string_view text) {
    const std::wstring message = widen(text);
    const std::wstring caption = widen(kErrorCaption);
    MessageBoxW(static_cast<HWND>(owner), message.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

} // namespace quillora
