#!/usr/bin/env bash
# A scripted first start of the built program, without a display: a fresh
# program folder, the emulated camera, and scripts/first_start.answers as the
# user. Passes when the program reaches the camera window on the model the
# camera reports (TALVO6303) with the hand box of the simulated LX200 mount
# that the start command proposes, takes one preview, ends by "Beenden" with status
# 0, keeps the chosen camera in its settings, and no sanitizer reported
# anything, and the program folder holds the shipped readme, history and site
# list with the program's own site list made from it.
# Usage: first_start_check.sh <folder of kovex and its libraries>
set -uo pipefail
BIN=$(cd "${1:?folder of kovex}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d /tmp/kovalo-first-start.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home" "$WORK/runtime"
chmod 700 "$WORK/runtime"

# The program folder as the start command prepares it.
bash "$HERE/program_folder.sh" "$WORK/home"

status=0
env -u DISPLAY -u TALVO_EMU_MODEL -u TALVO_EMU_UNPLUGGED \
  HOME="$WORK" KOVALO_HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" \
  QT_QPA_PLATFORM=offscreen TALVO_FTD2XX="$BIN/libtalvo_emu.so" KOVALO_FIRST_TELESCOPE=Kovalo.LX200 \
  KOVEX_ANSWER_SCRIPT="$HERE/first_start.answers" \
  timeout 300 "$BIN/kovex" >"$WORK/out.txt" 2>&1 || status=$?
grep -v "This plugin does not support" "$WORK/out.txt"

failures=()
source "$HERE/start_check_lib.sh"
start_check_output "$WORK/out.txt" kovex "$status" TALVO6303
# The chosen model (TALVO6303 is model 25) was saved by the unload.
awk 'BEGIN{IGNORECASE=1} /^\[/{s=$0} s=="[Kamera]" && /^Num=25/{found=1} END{exit !found}' \
  "$WORK/home/Kovex_setting.ini" 2>/dev/null || failures+=("the settings do not hold the camera TALVO6303")

# The shipped files are there, and the start made the program's own site
# list from the shipped one: the default site, current.
for file in readme.txt history.txt location.txt; do
  [ -s "$WORK/home/$file" ] || failures+=("the program folder lacks the shipped $file")
done
grep -q "^Kerbhausen .*Y" "$WORK/home/Kovex_location.txt" 2>/dev/null ||
  failures+=("the program's site list does not hold the default site Kerbhausen")

start_check_report "first start"
