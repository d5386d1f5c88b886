#!/usr/bin/env bash
# How long kovex takes to start with a settings file of about 1 KB (the
# complete file as a first start leaves it), 1 MB and 50 MB: a complete
# settings file with one long line of notes in a section of its own. Each run
# starts the program on the emulated camera without a display; a scripted
# user waits for the camera window and ends the program. Printed per size:
# the seconds from the program's start until the camera window showed, and the
# whole run's wall time (with the save at the end).
#
#   bash scripts/settings_start_time.sh [bin folder] [time limit per run, seconds]
set -euo pipefail
BIN=$(cd "${1:-build/release/bin}" && pwd)
LIMIT=${2:-600}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

run() { # folder answers log
  local runtime
  runtime=$(mktemp -d "$WORK/run.XXXXXX")
  chmod 700 "$runtime"
  env KOVALO_HOME="$1" HOME="$1" XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME="$1/share" \
    KOVALO_SKY="$runtime/sky" TALVO_FTD2XX="$BIN/libtalvo_emu.so" TALVO_EMU_MODEL=1 \
    QT_QPA_PLATFORM=offscreen KOVEX_ANSWER_SCRIPT="$2" \
    timeout "$LIMIT" "$BIN/kovex" 2>&1 >/dev/null | stamp >"$3"
  return "${PIPESTATUS[0]}"
}

# Each line of the standard error with the wall-clock seconds it came at.
stamp() {
  local line
  while IFS= read -r line; do
    printf '%s %s\n' "$(date +%s.%N)" "$line"
  done
}

cat >"$WORK/answers" <<ANSWERS
timeout $LIMIT
wait frmCamOption
menu mnuFileExit
ANSWERS

# The complete file: one start on the few keys that start without dialogs.
mkdir -p "$WORK/first"
printf '[System]\nNoSplash=2\nScopeEnable=0\n[Kamera]\nNum=21\n' >"$WORK/first/Kovex_setting.ini"
run "$WORK/first" "$WORK/answers" "$WORK/first.log"
COMPLETE=$(stat -c %s "$WORK/first/Kovex_setting.ini")

printf '%-10s %12s %16s %10s\n' size file_bytes camera_window_s run_s
for size in 1024 1048576 52428800; do
  folder="$WORK/s$size"
  mkdir -p "$folder"
  cp "$WORK/first/Kovex_setting.ini" "$folder/"
  if [ "$size" -gt $((COMPLETE + 64)) ]; then
    { printf '[Notizen]\nText='; head -c $((size - COMPLETE - 16)) /dev/zero | tr '\0' n; printf '\n'; } \
      >>"$folder/Kovex_setting.ini"
  fi
  bytes=$(stat -c %s "$folder/Kovex_setting.ini")
  start=$(date +%s.%N)
  status=0
  run "$folder" "$WORK/answers" "$folder/log" || status=$?
  end=$(date +%s.%N)
  # The next step begins when the wait for the camera window has ended.
  at=$(grep -m1 "line 2:" "$folder/log" | awk '{print $1}' || true)
  if [ -n "$at" ]; then
    shown=$(printf '%.2f' "$(echo "$at - $start" | bc)")
  else
    shown="not within $LIMIT"
  fi
  printf '%-10s %12s %16s %10.2f\n' "$size" "$bytes" "$shown" "$(echo "$end - $start" | bc)"
done
