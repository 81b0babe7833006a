// FileDialogs for tests: answers each dialog with the next scripted path or
// a cancel, and records every dialog and message it was asked to show.
#pragma once

#include "presets/FileDialogs.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillora::test {

// Answers are used in the order they were scripted, one per chooseFile call, and answer and cancel
// return the object so they chain: answer(a).answer(b) serves two dialogs. Afterwards a test reads
// dialogs and messages, both in the order shown.
class ScriptedDialogs : public FileDialogs {
public:
    // Owns copies of the texts, so a record stays valid after the request it came from is gone.
    struct Shown {
        FileDialogKind kind;
        std::string title;
        std::vector<std::pair<std::string, std::string>> filters;
        std::string defaultExtension;
        unsigned flags;
        NativeOwner owner;
    };
    struct Message {
        std::string text;
        NativeOwner owner;
    };

    ScriptedDialogs& answer(std::filesystem::path path) {
        answers_.emplace_back(std::move(path));
        return *this;
    }
    ScriptedDialogs& cancel() {
        // An empty entry keeps its place in the queue, so later answers still meet their dialogs.
        answers_.emplace_back(std::nullopt);
        return *this;
    }

    std::optional<std::filesystem::path> chooseFile(NativeOwner owner,
                                                    const FileDialogRequest& request) override {
        Shown shown{request.kind,
                    std::string(request.title),
                    {},
                    std::string(request.defaultExtension),
                    request.flags,
                    owner};
        for (const FileFilter& f : request.filters)
            shown.filters.emplace_back(f.label, f.pattern);
        // Recorded before an answer is looked up, so an unscripted dialog is listed too.
        dialogs.push_back(std::move(shown));
        if (answers_.empty())
            return std::nullopt; // an unscripted dialog is a cancel
        // Moved out first because pop_front destroys the element.
        auto next = std::move(answers_.front());
        answers_.pop_front();
        return next;
    }

    void showError(NativeOwner owner, std::string_view text) override {
        messages.push_back({std::string(text), owner});
    }

    std::vector<Shown> dialogs;
    std::vector<Message> messages;

private:
    std::deque<std::optional<std::filesystem::path>> answers_;
};

} // namespace quillora::test
