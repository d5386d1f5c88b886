#!/usr/bin/env bash
# Installs what is missing, builds Kovex and starts it on the emulated camera
# and the simulated telescope. Extra arguments go to the program. KOV_JOBS=4
# builds with four jobs at once instead of one per core.
#
#   bash scripts/run.sh --check   the same setup and build, then a scripted first
#                                 start without a display (first_start_check.sh):
#                                 a new user's first start to the camera window,
#                                 one preview and "Beenden"; it ends by itself.
#   bash scripts/run.sh --guider  the guiding partner KvGuide beside a running
#                                 Kovex: the same program started through a link
#                                 named kvguide, on the same program folder and
#                                 sky, its emulated camera a guide camera
#                                 (TALVO402, which its first start proposes), and
#                                 Kovex's telescope (Kovex.Telescope) as its own.
set -euo pipefail
cd "$(dirname "$0")/.."
CHECK=0
GUIDER=0
case "${1:-}" in
  --check) CHECK=1; shift ;;
  --guider) GUIDER=1; shift ;;
esac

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
source scripts/start_env.sh
start_env "$PWD/$BIN" "$([ "$GUIDER" = 1 ] && echo guider || echo kovex)"
# The readme, the history and the site list go into the program folder when
# missing; the user's own stay as they are.
bash scripts/program_folder.sh "$KOVALO_HOME"
exec "$PROGRAM" "$@"
