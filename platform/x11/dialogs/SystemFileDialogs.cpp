// createSystemFileDialogs for Linux: zenity or kdialog, else standard error.
#include "ExternalDialogs.h"
#include "StderrDialogs.h"

namespace quillora {

std::unique_ptr<FileDialogs> createSystemFileDialogs() {
    return std::make_unique<ExternalDialogs>(std::make_unique<StderrDialogs>());
}

} // namespace quillora
