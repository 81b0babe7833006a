// A one-line progress bar on stderr, drawn only when stderr is a terminal.
#pragma once

#include "OfflineRenderer.h"

namespace quillora::render {

class ProgressBar {
public:
    explicit ProgressBar(bool wanted);
    void update(const RenderProgress& progress);
    void finish(); // clears the line

private:
    bool enabled_;
    int lastPercent_ = -1;
    long lastTenths_ = -1;
};

} // namespace quillora::render
