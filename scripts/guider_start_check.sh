#!/usr/bin/env bash
# The guider's start as the start command makes it (scripts/start_env.sh,
# role guider), without a display: a fresh user's folder, and
# scripts/guider_start.answers as the user. Passes when the copy started is
# KvGuide on the emulated guide camera (not in demo mode), takes one preview,
# ends by "Beenden" with status 0, and keeps its settings in the program
# folder the start command gives Kovex too.
# Usage: guider_start_check.sh <folder of kovex and its libraries>
set -uo pipefail
BIN=$(cd "${1:?folder of kovex}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d /tmp/kovalo-guider-start.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/runtime"
chmod 700 "$WORK/runtime"

status=0
(
  unset DISPLAY TALVO_EMU_MODEL TALVO_EMU_UNPLUGGED TALVO_FTD2XX KOVALO_HOME KOVALO_FIRST_TELESCOPE
  export HOME="$WORK" XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen
  source "$HERE/start_env.sh"
  start_env "$BIN" guider
  bash "$HERE/program_folder.sh" "$KOVALO_HOME"
  KOVEX_ANSWER_SCRIPT="$HERE/guider_start.answers" timeout 300 dbus-run-session -- "$PROGRAM"
) >"$WORK/out.txt" 2>&1 || status=$?
grep -v "This plugin does not support" "$WORK/out.txt"

failures=()
source "$HERE/start_check_lib.sh"
start_check_output "$WORK/out.txt" kvguide "$status" TALVO402
[ -f "$WORK/.local/share/kovalo/KvGuide_setting.ini" ] ||
  failures+=("the guider's settings are not in the start command's program folder")

start_check_report "guider start"
