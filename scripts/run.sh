#!/usr/bin/env bash
# Installs what is missing, builds Kovex and starts it on the emulated camera
# and the simulated telescope. Extra arguments go to the program. KOV_JOBS=4
# builds with four jobs at once instead of one per core.
#
#   bash scripts/run.sh --check   the same setup and build, then a scripted first
#                                 start without a display (first_start_check.sh):
#                                 a new user's first start to the camera window,
#                                 one preview and "Beenden"; it ends by itself.
set -euo pipefail
cd "$(dirname "$0")/.."
CHECK=0
if [ "${1:-}" = "--check" ]; then
  CHECK=1
  shift
fi

bash scripts/deps.sh

# Let the compiler cache serve other checkouts of the same sources too.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

cmake --preset release >/dev/null
# The program target also builds every library the program loads at run time.
# KOV_JOBS: how many compile jobs at once (default: every core).
JOBS=$(bash scripts/jobs.sh)
cmake --build --preset release -j "$JOBS" --target kovex

BIN=build/release/bin
if [ "$CHECK" = 1 ]; then
  exec bash scripts/first_start_check.sh "$BIN"
fi
# The program folder holds the settings, trace and picture folders; keep it per user.
export KOVALO_HOME=${KOVALO_HOME:-$HOME/.local/share/kovalo}
mkdir -p "$KOVALO_HOME"
# A new user starts on the simulated LX200 mount unless another driver was named
# (the device settings show it and can change it; only the first start reads it):
# it answers the hand box, the goto window and the focusing window's focuser.
export KOVALO_FIRST_TELESCOPE=${KOVALO_FIRST_TELESCOPE-Kovalo.LX200}
# Use the emulated camera unless a driver library was named.
if [ -z "${TALVO_FTD2XX:-}" ] && [ -f "$BIN/libtalvo_emu.so" ]; then
  export TALVO_FTD2XX="$PWD/$BIN/libtalvo_emu.so"
fi
# The readme, the history and the site list go into the program folder when
# missing; the user's own stay as they are.
bash scripts/program_folder.sh "$KOVALO_HOME"
exec "$BIN/kovex" "$@"
