#include "StartupFailure.h"

#include "ExternalDialogs.h"
#include "MessageWindow.h"
#include "presets/ProgramFiles.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace quillora::player {

namespace {

// The dialog programs' stand-in: the player's own window.
class MessageWindowDialogs : public FileDialogs {
public:
    std::optional<std::filesystem::path> chooseFile(NativeOwner,
                                                    const FileDialogRequest&) override {
        return std::nullopt; // never asked: the player only reports
    }
    void showError(NativeOwner, std::string_view text) override {
        showMessageWindow(kErrorCaption, text);
    }
};

bool displayOpens() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return false;
    XCloseDisplay(d);
    return true;
}

} // namespace

void reportStartupFailure(const std::string& line, bool windowWanted) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (!windowWanted || isatty(STDERR_FILENO) || !displayOpens())
        return;
    // While the message shows, a signal ends the player as it would any program.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SIG_DFL);
    ExternalDialogs(std::make_unique<MessageWindowDialogs>()).showError(nullptr, line);
}

} // namespace quillora::player
