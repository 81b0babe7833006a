# Preset and bank files saved by the Windows build (under Wine, stage 20) open
# in the Linux build and match its own bytes; the Windows build has already
# read the Linux build's files (stage 20's PresetExchangeReadsLinuxFiles).
set -euo pipefail
build/linux/tests/presets/preset-exchange read build/exchange windows || {
    status=$?
    [ "$status" -eq 77 ] && echo "the Windows build saved no files: did stage 20 run?"
    exit 1
}
