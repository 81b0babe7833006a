// createSystemFileDialogs for Windows: the common dialogs, which every
// Windows has, so the fallback is never needed.
#include "Win32FileDialogs.h"

namespace quillora {

std::unique_ptr<FileDialogs> createSystemFileDialogs(std::unique_ptr<FileDialogs>) {
    return std::make_unique<Win32FileDialogs>();
}

} // namespace quillora
