// The whole platform contract of the file commands: one modal file dialog
// and one modal error message, both owned by a native window. Implemented
// in platform/win32/dialogs (common dialogs), platform/x11/dialogs (zenity or
// kdialog) and by the tests (scripted answers).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace quillora {

// The host's parent window (HWND on Windows, the X11 window id on Linux), or
// nullptr while the editor is closed. Never dereferenced by portable code.
using NativeOwner = void*;

struct FileFilter {
    std::string_view label;   // "Preset Files (*.vkp)"
    std::string_view pattern; // "*.vkp"; "*.*" means every file
};

enum class FileDialogKind { save, open };

// Bit values are those of the Windows common dialog, so that implementation
// passes them through.
namespace FileDialogFlag {
inline constexpr unsigned overwritePrompt = 0x2;
inline constexpr unsigned hideReadOnly = 0x4;
inline constexpr unsigned pathMustExist = 0x800;
inline constexpr unsigned fileMustExist = 0x1000;
} // namespace FileDialogFlag

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::open;
    std::string_view title;
    std::span<const FileFilter> filters; // the first is preselected
    std::string_view defaultExtension;   // added to a typed name without extension
    unsigned flags = 0;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // UI thread. Modal: returns once the user has closed the dialog; empty
    // when cancelled or when no dialog could be shown. Texts are UTF-8.
    virtual std::optional<std::filesystem::path> chooseFile(NativeOwner owner,
                                                            const FileDialogRequest& request) = 0;

    // UI thread. Modal message box: caption "Error", error icon, one OK button.
    virtual void showError(NativeOwner owner, std::string_view text) = 0;
};

// The implementation of the platform this module is built for (defined in
// platform/<system>/dialogs, library quillora_dialogs). Where the system has
// no dialogs of its own (a Linux desktop without zenity or kdialog), every
// call is reported on standard error and then handed to `fallback` (the
// editor's in-window messages) when there is one.
std::unique_ptr<FileDialogs>
createSystemFileDialogs(std::unique_ptr<FileDialogs> fallback = nullptr);

} // namespace quillora
