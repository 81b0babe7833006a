// The built module under test, loaded once per test process through the
// system loader. Its path comes from the build (QUILLORA_MODULE_PATH).
#pragma once

#include "tools/host/ModuleLoader.h"

namespace quillora::test {

const host::ModuleLoader& testModule();

} // namespace quillora::test
