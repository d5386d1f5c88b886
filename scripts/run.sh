#!/usr/bin/env bash
# Installs what is missing, builds Kovex and starts it on the emulated camera
# and the simulated telescope. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

# Let the compiler cache serve other checkouts of the same sources too.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kovex

BIN=build/release/bin
# The program folder holds the settings, trace and picture folders; keep it per user.
export KOVALO_HOME=${KOVALO_HOME:-$HOME/.local/share/kovalo}
mkdir -p "$KOVALO_HOME"
# Use the emulated camera unless a driver library was named.
if [ -z "${TALVO_FTD2XX:-}" ] && [ -f "$BIN/libtalvo_emu.so" ]; then
  export TALVO_FTD2XX="$PWD/$BIN/libtalvo_emu.so"
fi
exec "$BIN/kovex" "$@"
