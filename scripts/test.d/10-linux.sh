# Native Linux build: unit tests, module tests against Quillora.so, tools.
set -euo pipefail
cmake --preset linux >/dev/null
cmake --build --preset linux -j "${QUILLORA_JOBS:-$(nproc)}"
ctest --preset linux -j "${QUILLORA_JOBS:-$(nproc)}"
