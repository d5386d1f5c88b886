#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in the optimised
# build and once under AddressSanitizer + UndefinedBehaviorSanitizer.
# KOV_TEST_PRESETS="asan" (or "release") narrows the run; KOV_JOBS=4 builds and
# tests with four jobs at once instead of one per core.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

# Let the compiler cache serve other checkouts of the same sources too.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

# KOV_JOBS: how many compile jobs and tests at once (default: every core).
JOBS=$(bash scripts/jobs.sh)
PRESETS=${KOV_TEST_PRESETS:-"release asan"}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d /tmp/kovalo-runtime.XXXXXX)
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

status=0
echo "=== layers"
# Every include runs downward through the layers, and no components include each other.
python3 scripts/check_layers.py || status=1
# The README's start command first, on its own: it must build everything the
# program needs and bring a new user's first start to the camera window.
if [[ " $PRESETS " == *" release "* ]]; then
  echo "=== start command: scripts/run.sh --check"
  bash scripts/run.sh --check || status=1
fi
# The fuzz targets under the README's fuzz preset (clang with libFuzzer), built
# only, so that a change the other compiler refuses cannot hide in them.
if [ -z "${KOV_TEST_PRESETS:-}" ]; then
  echo "=== build: fuzz targets"
  if ! { cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$JOBS" --target fuzz_targets; }; then
    status=1
  fi
fi
for preset in $PRESETS; do
  echo "=== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$JOBS"
  echo "=== test: $preset"
  # The automation tests need a session bus of their own.
  if ! dbus-run-session -- ctest --preset "$preset" -j "$JOBS"; then
    status=1
  fi
done
exit $status
