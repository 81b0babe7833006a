/*
 * Runs a helper program for each dialog and turns its output and exit status into an answer. Both
 * public calls look the tool up, build arguments for it and block in runProcess until the helper
 * has ended. A save may need a second dialog, when the default extension changes the name.
 */
#include "ExternalDialogs.h"

#include "ProcessRunner.h"

#include <cstdlib>
#include <utility>

namespace quillora {

// The fallback is called without a null check, so the caller must supply one.
ExternalDialogs::ExternalDialogs(std::unique_ptr<FileDialogs> fallback,
                                 std::optional<std::string> searchPath)
    : fallback_(std::move(fallback)), searchPath_(std::move(searchPath)) {}

std::optional<ExternalDialogs::Tool> ExternalDialogs::findTool() const {
    const char* environmentPath = std::getenv("PATH");
    // A given searchPath_ wins even when empty; an unset PATH counts as empty, which finds no
    // tool.
    const std::string_view path =
        searchPath_ ? std::string_view(*searchPath_)
                    : std::string_view(environmentPath != nullptr ? environmentPath : "");
    // The whole path is searched for zenity before kdialog is tried, so zenity wins even from a
    // later folder.
    if (auto zenity = findProgram("zenity", path))
        return Tool{DialogTool::zenity, *zenity};
    if (auto kdialog = findProgram("kdialog", path))
        return Tool{DialogTool::kdialog, *kdialog};
    return std::nullopt;
}

std::optional<std::filesystem::path> ExternalDialogs::chooseFile(NativeOwner owner,
                                                                 const FileDialogRequest& request) {
    const auto tool = findTool();
    if (!tool)
        return fallback_->chooseFile(owner, request);

    const ProcessResult run =
        runProcess(tool->program, fileDialogArguments(tool->kind, owner, request));
    // Only the one line break that ends the output is removed; the rest of the name is kept as
    // printed.
    std::string chosen = run.output;
    if (!chosen.empty() && chosen.back() == '\n')
        chosen.pop_back();
    // Exit status 0 is OK; anything else is a cancel or a failure.
    if (!run.started || (run.exitCode && *run.exitCode != 0) || chosen.empty())
        return std::nullopt;

    const std::filesystem::path typed(chosen);
    if (request.kind != FileDialogKind::save)
        return typed;
    const std::filesystem::path path = withDefaultExtension(typed, request.defaultExtension);
    // The helper asked about the name as typed; a name it never saw needs
    // its own question.
    std::error_code ec;
    // Typing "notes" when "notes.txt" exists brings up the question here; typing "notes.txt"
    // leaves path equal to typed and asks nothing more.
    if (path != typed && (request.flags & FileDialogFlag::overwritePrompt) &&
        std::filesystem::exists(path, ec) && !confirmReplace(*tool, owner, request.title, path))
        return std::nullopt;
    return path;
}

bool ExternalDialogs::confirmReplace(const Tool& tool, NativeOwner owner, std::string_view title,
                                     const std::filesystem::path& path) {
    const std::string text =
        path.filename().string() + " already exists.\nDo you want to replace it?";
    const ProcessResult run =
        runProcess(tool.program, questionArguments(tool.kind, owner, title, text));
    // A missing exit status counts as no, so replacing needs a definite yes.
    return run.started && run.exitCode && *run.exitCode == 0;
}

void ExternalDialogs::showError(NativeOwner owner, std::string_view text) {
    const auto tool = findTool();
    if (!tool) {
        fallback_->showError(owner, text);
        return;
    }
    const ProcessResult run = runProcess(tool->program, errorArguments(tool->kind, owner, text));
    if (!run.started)
        fallback_->showError(owner, text);
}

} // namespace quillora
