#!/usr/bin/env bash
# Journey 4, guiding on the default sky (seed 1, every mount error on): two
# nights at once, each a new user's first start on a program folder, sky and
# runtime folder of its own. guiding.answers calibrates under the name "Reise",
# accepts the setting, narrows the tolerance to 1 pixel and guides four
# minutes with corrections;
# guiding_unguided.answers watches the same star four minutes without them.
# Afterwards, from the saved protocols and guide settings: the root mean
# square of the rows' deviations from the guide centre, guided below a third
# of the unguided one, declination and right ascension each below half of
# their own, total and right ascension each within 1.5 times the guide
# harness's figures, computed in the same run on the same sky with the guide
# window's settings; the calibrated backlash within a quarter of the mount's
# play.
# Usage: guiding.sh <folder of kovex and its libraries>
source "$(dirname "$0")/lib/journey.sh"
journey_begin guiding "$1"

# The brightest star of the default sky well inside the chip (no brighter one
# within the calibration's travel), from a first night's picture, as the
# preview shows it.
journey_field_star
export GUIDE_SECONDS=240
# The sky's play of 5 arcseconds at its guide rate of 7.5205 arcseconds a second.
PLAY_MS=665
# The guide harness of the same build on the same sky with the window's
# settings and the guided night's tolerance, calibrated and guiding as long as
# the nights, beside them: its root mean square from the guide centre
# (tests/guiding/harness).
KOVALO_SKY="$WORK/harness.sky" "$JOURNEY_BIN/guide_harness_run" --tolerance 1 \
  --minutes "$(awk "BEGIN { print $GUIDE_SECONDS / 60 }")" >"$WORK/harness.txt" 2>&1 &
JOURNEY_TIMEOUT=540

# One night in the background: its own program folder, sky and runtime folder.
night() {
  local name=$1 first_run=$2 answers=$3
  journey_fresh_home "$name"
  mkdir -p "$WORK/runtime.$name"
  chmod 700 "$WORK/runtime.$name"
  JOURNEY_RUNS=$first_run
  journey_run "$answers" XDG_RUNTIME_DIR="$WORK/runtime.$name" >"$WORK/night.$name.txt" 2>&1
  echo $? >"$WORK/status.$name"
}
night guided 10 guiding.answers &
night unguided 20 guiding_unguided.answers &
wait

for name in guided unguided; do
  cat "$WORK/night.$name.txt"
  [ "$name" = guided ] && JOURNEY_OUT="$WORK/out.11.txt" || JOURNEY_OUT="$WORK/out.21.txt"
  journey_ran_through "$(cat "$WORK/status.$name" 2>/dev/null || echo 1)"
done

cat "$WORK/harness.txt"
read -r HARNESS_X_PX HARNESS_PX < <(awk '/^harness x/ { print $3, $7 }' "$WORK/harness.txt")
[ -n "${HARNESS_PX:-}" ] || journey_fail "the guide harness gave no figures"

journey_check "the calibrated backlash is not within a quarter of the play" \
  "$JOURNEY_PYTHON" "$JOURNEY_SCRIPTS/lib/guide_protocol.py" backlash \
  --settings "$WORK/guided/Kovex_guideset.ini" --name Reise --play "$PLAY_MS"
journey_check "guiding did not keep the star as it must" \
  "$JOURNEY_PYTHON" "$JOURNEY_SCRIPTS/lib/guide_protocol.py" compare \
  --guided "$WORK/guided.txt" --unguided "$WORK/unguided.txt" --harness "$HARNESS_PX" --harness-x "$HARNESS_X_PX"
journey_end
