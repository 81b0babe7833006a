#!/usr/bin/env bash
# Sets up, builds and renders the built-in demo phrase to build/demo.wav
# through the module, as a host would play it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
cmake --preset linux -G Ninja >/dev/null
cmake --build --preset linux -j "$(nproc)" --target quillora-render Quillora
build/linux/tools/quillora-render/quillora-render --module build/linux/module/Quillora.so \
    -o build/demo.wav "$@"
