#!/usr/bin/env bash
# Sets up and builds what an installation holds (the VST module, the LV2
# bundle, the renderer, the player and their man pages), then renders the
# built-in demo phrase to build/demo.wav through the module, as a host would
# play it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j "${QUILLORA_JOBS:-$(nproc)}" --target installation
build/linux/tools/quillora-render/quillora-render --module build/linux/module/Quillora.so \
    -o build/demo.wav "$@"
