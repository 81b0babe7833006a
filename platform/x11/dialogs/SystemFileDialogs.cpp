// createSystemFileDialogs for Linux: zenity or kdialog, else standard error
// and then the given fallback.
#include "ExternalDialogs.h"
#include "StderrDialogs.h"

#include <utility>

namespace quillora {

std::unique_ptr<FileDialogs> createSystemFileDialogs(std::unique_ptr<FileDialogs> fallback) {
    return std::make_unique<ExternalDialogs>(std::make_unique<StderrDialogs>(std::move(fallback)));
}

} // namespace quillora
