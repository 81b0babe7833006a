// FileDialogs on Linux desktops: the file dialog, overwrite question and
// error message of zenity or kdialog, whichever is found first on the search
// path (looked up at every call). Without either, every call goes to the
// fallback (standard error, then the editor's in-window messages).
// Calls: ProcessRunner, DialogCommandLines.
#pragma once

#include "DialogCommandLines.h"
#include "presets/FileDialogs.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quillora {

class ExternalDialogs : public FileDialogs {
public:
    // `searchPath` replaces the process's PATH when given (tests).
    explicit ExternalDialogs(std::unique_ptr<FileDialogs> fallback,
                             std::optional<std::string> searchPath = std::nullopt);

    std::optional<std::filesystem::path> chooseFile(NativeOwner owner,
                                                    const FileDialogRequest& request) override;
    void showError(NativeOwner owner, std::string_view text) override;

private:
    struct Tool {
        DialogTool kind;
        std::filesystem::path program;
    };
    std::optional<Tool> findTool() const;
    bool confirmReplace(const Tool& tool, NativeOwner owner, std::string_view title,
                        const std::filesystem::path& path);

    std::unique_ptr<FileDialogs> fallback_;
    std::optional<std::string> searchPath_;
};

} // namespace quillora
