// The block cutter lives in the core now (core/BlockStretches.h); the host
// programs keep their names for it.
#pragma once

#include "core/BlockStretches.h"

namespace quillora::host {

using quillora::nextStretch;
using quillora::Stretch;
using quillora::TimedEvent;

} // namespace quillora::host
