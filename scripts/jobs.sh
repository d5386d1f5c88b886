#!/usr/bin/env bash
# Prints how many jobs the build and the tests run at once: KOV_JOBS when set
# (a whole number of at least 1), else every processor core.
set -euo pipefail
if [ -n "${KOV_JOBS:-}" ]; then
  if ! [[ "$KOV_JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "KOV_JOBS must be a whole number of at least 1, not '$KOV_JOBS'" >&2
    exit 2
  fi
  echo "$KOV_JOBS"
else
  nproc
fi
