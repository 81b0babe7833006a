# quillora_warnings: every target of ours links this. Results must not depend on
# build flags, so contraction into fused multiply-add and fast-math stay off.
add_library(quillora_warnings INTERFACE)
target_compile_options(quillora_warnings INTERFACE
    -Wall -Wextra -Werror -ffp-contract=off -fno-fast-math)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(quillora_warnings INTERFACE -fno-strict-aliasing)
endif()
