// Moved to the core; kept while callers move over.
#pragma once

#include "core/CommandTags.h"
