// createSystemFileDialogs for Windows: the common dialogs.
#include "Win32FileDialogs.h"

namespace quillora {

std::unique_ptr<FileDialogs> createSystemFileDialogs() {
    return std::make_unique<Win32FileDialogs>();
}

} // namespace quillora
