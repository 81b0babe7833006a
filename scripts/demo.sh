#!/usr/bin/env bash
# Sets up, builds and renders the built-in demo phrase to build/demo.wav.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
cmake --preset linux -G Ninja >/dev/null
cmake --build --preset linux -j "$(nproc)"
echo "the offline renderer is not built yet" >&2
exit 1
