// createSystemFileDialogs for Linux: zenity or kdialog, else the fallback.
#include "ExternalDialogs.h"
#include "StderrDialogs.h"

#include <utility>

namespace quillora {

std::unique_ptr<FileDialogs> createSystemFileDialogs(std::unique_ptr<FileDialogs> fallback) {
    if (!fallback)
        fallback = std::make_unique<StderrDialogs>();
    return std::make_unique<ExternalDialogs>(std::move(fallback));
}

} // namespace quillora
