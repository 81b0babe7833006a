#include "TestModule.h"

#include <gtest/gtest.h>

namespace quillora::test {

const host::ModuleLoader& testModule() {
    // Kept loaded until exit: hosts unload modules only after every instance is gone.
    static host::ModuleLoader* module = new host::ModuleLoader(QUILLORA_MODULE_PATH);
    return *module;
}

} // namespace quillora::test
