# The machinery of a journey: the built program driven through a night by a
# scripted user (platform/script/answer_script.h) on the start command's
# default setup, checked afterwards from outside only (files on disk read with
# fitsverify and astropy, the trace file, the scripted user's log). Each
# journey is scripts/journeys/<name>.sh with its answers files beside it; the
# ctest journey.<name> runs it (tests/app/journeys). Sourced by the journey:
#
#   source "$(dirname "$0")/lib/journey.sh"
#   journey_begin pictures "$1"         # a fresh folder $WORK: program folder, sky, runtime folder
#   journey_run pictures.answers [NAME=value...]  # kovex with the scripted user, on a bus of its own
#   journey_ran_through $?              # it ended by itself after the last step, no sanitizer report
#   journey_fits --exposure 1 --size 3072x2048 FILE...   # lib/fits_check.py
#   journey_check "what failed" COMMAND ARGS...          # a check of the journey's own
#   journey_end                         # prints the verdict; the status of the test
#
# Also: journey_fresh_home NAME (a new user's first start again),
# journey_field_star [MARGIN] (a first night that finds the star STAR_X, STAR_Y),
# journey_collect FOLDER (copies of the files the program writes into a folder
# of its program folder, e.g. the focus pictures it removes at the end),
# journey_never_shown TEXT (no waited-on control showed it), journey_fail TEXT,
# journey_run_pair (two copies at once on one bus, program folder and sky: a
# guider and an exposer).
# The answers files name ${WORK}, ${JOURNEY_HOME} (the program folder,
# KOVALO_HOME), ${JOURNEY_SCRIPTS} and what the journey exports.
# KOVALO_JOURNEY_DISPLAY=1 shows the windows on $DISPLAY instead of offscreen;
# KOVALO_JOURNEY_KEEP=1 keeps $WORK; JOURNEY_TIMEOUT (seconds, default 280)
# bounds each run of kovex.
set -uo pipefail

JOURNEY_SCRIPTS=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOURNEY_PYTHON=/usr/bin/python3 # the interpreter of scripts/deps.sh's packages (astropy)
[ -x "$JOURNEY_PYTHON" ] || JOURNEY_PYTHON=python3
JOURNEY_FAILURES=()
JOURNEY_COLLECTORS=()

journey_begin() {
  JOURNEY_NAME=${1:?journey name}
  JOURNEY_BIN=$(cd "${2:?folder of kovex and its libraries}" && pwd)
  WORK=$(mktemp -d "/tmp/kovalo-journey-$JOURNEY_NAME.XXXXXX")
  JOURNEY_HOME="$WORK/home"
  JOURNEY_SKY="$WORK/home.sky"
  mkdir -p "$JOURNEY_HOME" "$WORK/runtime"
  chmod 700 "$WORK/runtime"
  [ "${KOVALO_JOURNEY_KEEP:-0}" = 1 ] && echo "journey $JOURNEY_NAME: folder $WORK"
  trap journey_cleanup EXIT
  export WORK JOURNEY_HOME JOURNEY_SCRIPTS
  # The telescope the README's start command proposes to a new user: the journeys run on its default setup.
  JOURNEY_TELESCOPE=$(sed -n 's/^ *export KOVALO_FIRST_TELESCOPE=\${KOVALO_FIRST_TELESCOPE-\(.*\)}$/\1/p' \
    "$JOURNEY_SCRIPTS/../start_env.sh")
  [ -n "$JOURNEY_TELESCOPE" ] || journey_fail "scripts/run.sh proposes no telescope"
  JOURNEY_STARTED=$(date +%s)
}

# The next runs start on a fresh program folder $WORK/<name> and a fresh sky:
# a new user's first start again.
journey_fresh_home() {
  JOURNEY_HOME="$WORK/$1"
  JOURNEY_SKY="$WORK/$1.sky"
  mkdir -p "$JOURNEY_HOME"
  export JOURNEY_HOME
}

# Runs kovex with the answers file (relative to scripts/journeys) as the user,
# on the journey's own program folder, sky, runtime folder and session bus.
# Extra arguments are environment assignments (NAME=value) for this run.
# Status: kovex's; its output is in $WORK/out.<n>.txt and on the standard output.
journey_run() {
  local answers=$1
  shift
  case "$answers" in /*) ;; *) answers="$JOURNEY_SCRIPTS/$answers" ;; esac
  JOURNEY_RUNS=$((${JOURNEY_RUNS:-0} + 1))
  JOURNEY_OUT="$WORK/out.$JOURNEY_RUNS.txt"
  local platform=offscreen display_env=(-u DISPLAY)
  if [ "${KOVALO_JOURNEY_DISPLAY:-0}" = 1 ]; then
    platform=xcb
    display_env=()
  fi
  local status=0 TIMEFORMAT="journey $JOURNEY_NAME: kovex %R s wall, %U s user, %S s system"
  # The timing of the program itself, for the log.
  { time env "${display_env[@]}" -u TALVO_EMU_MODEL -u TALVO_EMU_UNPLUGGED -u DBUS_SESSION_BUS_ADDRESS \
      HOME="$WORK" KOVALO_HOME="$JOURNEY_HOME" XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_HOME="$WORK/data" \
      XDG_CONFIG_HOME="$WORK/config" KOVALO_SKY="$JOURNEY_SKY" \
      QT_QPA_PLATFORM="$platform" TALVO_FTD2XX="$JOURNEY_BIN/libtalvo_emu.so" \
      KOVALO_FIRST_TELESCOPE="$JOURNEY_TELESCOPE" KOVEX_ANSWER_SCRIPT="$answers" "$@" \
      timeout -k 10 "${JOURNEY_TIMEOUT:-280}" dbus-run-session -- "${JOURNEY_COMMAND[@]:-$JOURNEY_BIN/kovex}" \
      >"$JOURNEY_OUT" 2>&1; } \
    2>"$WORK/time.$JOURNEY_RUNS" || status=$?
  grep -v "This plugin does not support" "$JOURNEY_OUT"
  cat "$WORK/time.$JOURNEY_RUNS" 2>/dev/null
  return $status
}

# Runs two copies of the program at once, on one session bus, one program
# folder and one sky, as a guider and an exposer work side by side:
#   journey_run_pair "kovex exposer.answers [NAME=value...]" "kvguide guider.answers ..." [NAME=value...]
# Each copy is started by its name (kvguide: the program through a link of that
# name, which makes it the guiding partner) with its own answers file and
# assignments; the assignments after the two hold for both. While a copy runs
# its process id is in $WORK/pid.<name>, so the journey can end it; afterwards
# its status is in $WORK/status.<name> and its output in
# $WORK/out.<run>.<name>.txt. Names, answers files and values are words
# without blanks. Status: 0 when both ended with 0.
journey_run_pair() {
  local first=($1) second=($2) name
  shift 2
  for name in "${first[0]}" "${second[0]}"; do
    rm -f "$WORK/pid.$name" "$WORK/status.$name"
    [ "$name" = kovex ] || ln -sfn "$JOURNEY_BIN/kovex" "$WORK/$name"
  done
  first[1]=$(journey_answers_path "${first[1]}")
  second[1]=$(journey_answers_path "${second[1]}")
  local run=$((${JOURNEY_RUNS:-0} + 1))
  # One session: both copies in the background, each with its answers, output and assignments.
  local JOURNEY_COMMAND=(bash -c '
    start() { # name answers [NAME=value...]
      local name=$1 exe=$BIN/kovex
      [ "$name" = kovex ] || exe=$WORK/$name
      env KOVEX_ANSWER_SCRIPT="$2" "${@:3}" "$exe" >"$WORK/out.$RUN.$name.txt" 2>&1 &
      echo $! >"$WORK/pid.$name"
    }
    start $FIRST
    start $SECOND
    status=0
    for name in ${FIRST%% *} ${SECOND%% *}; do
      wait "$(cat "$WORK/pid.$name")"
      code=$?
      echo $code >"$WORK/status.$name"
      rm -f "$WORK/pid.$name"
      [ $code -eq 0 ] || status=$code
    done
    exit $status')
  local status=0
  journey_run "${first[1]}" BIN="$JOURNEY_BIN" WORK="$WORK" RUN="$run" FIRST="${first[*]}" \
    SECOND="${second[*]}" "$@" >/dev/null || status=$?
  for name in "${first[0]}" "${second[0]}"; do
    echo "--- $name"
    grep -v "This plugin does not support" "$WORK/out.$run.$name.txt"
  done
  cat "$WORK/time.$run" 2>/dev/null
  return $status
}

journey_answers_path() {
  case "$1" in /*) echo "$1" ;; *) echo "$JOURNEY_SCRIPTS/$1" ;; esac
}

# A first night that finds a star to work on: field.answers takes one picture
# of the field the telescope points at, and lib/fits_star.py finds the
# brightest star at least MARGIN pixels (default 150) inside it. STAR_X and
# STAR_Y, exported: the pixel the program shows for it. Later runs go on in the
# same program folder (or a fresh one and a fresh sky, which has the same field).
journey_field_star() {
  journey_run field.answers
  journey_ran_through $?
  journey_fits --size 3072x2048 --exposure 1 "$WORK/field.fit"
  STAR_X= STAR_Y=
  read -r STAR_X STAR_Y < <("$JOURNEY_PYTHON" "$JOURNEY_SCRIPTS/lib/fits_star.py" --margin "${1:-150}" \
    "$WORK/field.fit")
  if [ -z "$STAR_X" ]; then
    journey_fail "no star in the picture of the field"
    journey_end
  fi
  echo "journey $JOURNEY_NAME: star at x=$STAR_X y=$STAR_Y"
  export STAR_X STAR_Y
}

# Keeps a copy of each file the program writes into a folder of its program
# folder while the next runs go on (journey_collect focus): $WORK/collected/<folder>/
# holds them numbered in the order they were written. The folder may be one the
# program empties when it ends.
journey_collect() {
  "$JOURNEY_PYTHON" "$JOURNEY_SCRIPTS/lib/collect.py" "$JOURNEY_HOME/$1" "$WORK/collected/$1" &
  JOURNEY_COLLECTORS+=($!)
}

# Records a failure unless the command succeeds: journey_check "what" command args...
journey_check() {
  local what=$1
  shift
  "$@" || JOURNEY_FAILURES+=("$what")
}

journey_fail() {
  JOURNEY_FAILURES+=("$*")
}

# The last run reached the answers file's last step and kovex ended by itself
# with status 0, and no sanitizer complained.
journey_ran_through() {
  local status=$1
  [ "$status" -eq 0 ] || journey_fail "kovex ended with status $status"
  grep -Eq "answer script: +[0-9.]+ FAILED" "$JOURNEY_OUT" && journey_fail "the scripted user could not go on (see above)"
  grep -Eq "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: .*Sanitizer" "$JOURNEY_OUT" &&
    journey_fail "a sanitizer reported an error"
  return 0
}

# No control showed a text containing TEXT while the scripted user waited on it
# in the last run (its log holds every text it saw there).
journey_never_shown() {
  ! grep -F "shows \"" "$JOURNEY_OUT" | grep -qF "$1"
}

# FITS files checked with fitsverify (no errors) and astropy (lib/fits_check.py:
# the size, the exposure time, header texts). Arguments as fits_check.py takes them.
journey_fits() {
  "$JOURNEY_PYTHON" "$JOURNEY_SCRIPTS/lib/fits_check.py" "$@" || journey_fail "FITS check: $*"
}

# The program's trace files (the newest first), for checks of what it did.
journey_trace() {
  ls -t "$JOURNEY_HOME"/*.log "$JOURNEY_HOME"/*.trc "$JOURNEY_HOME"/*trace* 2>/dev/null | head -1
}

journey_stop_collecting() {
  local pid
  for pid in "${JOURNEY_COLLECTORS[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  JOURNEY_COLLECTORS=()
}

journey_cleanup() {
  journey_stop_collecting
  [ "${KOVALO_JOURNEY_KEEP:-0}" = 1 ] || rm -rf "$WORK"
}

journey_end() {
  journey_stop_collecting
  echo "journey $JOURNEY_NAME: $(($(date +%s) - JOURNEY_STARTED)) s in all"
  if [ ${#JOURNEY_FAILURES[@]} -eq 0 ]; then
    echo "journey $JOURNEY_NAME: passed"
    exit 0
  fi
  local failure
  for failure in "${JOURNEY_FAILURES[@]}"; do
    echo "journey $JOURNEY_NAME: $failure"
  done
  echo "journey $JOURNEY_NAME: FAILED"
  exit 1
}
