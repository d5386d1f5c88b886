#!/usr/bin/env bash
# Journey 5, guider and exposer: two copies of the program on one session bus,
# one program folder and one sky. The copy started as kvguide guides with
# "&Clientbetrieb" on (guider_exposer_guider.answers); Kovex takes a series of
# three (guider_exposer_exposer.answers). Afterwards, from outside: the
# guider's saved protocol holds one pause row around the end of each of the
# exposer's exposures and none elsewhere; the guider's process, ended during
# the exposer's next picture, left a note with its time in the exposer's
# camera window and in its trace file at once (not at the readout), the role
# left the exposer's caption, and that picture was still read out.
# Usage: guider_exposer.sh <folder of kovex and its libraries>
source "$(dirname "$0")/lib/journey.sh"
journey_begin guider_exposer "$1"

# A bright star of the default sky for the guider, from a first night's
# picture; the pair then starts as new users on a program folder and sky of
# its own (a fresh sky shows the same field).
journey_field_star
journey_fresh_home pair

# Ends the guider during the exposer's picture after the series: once the
# exposer's scripted user has seen that picture's countdown run (its log
# names the step when it is carried out), well before its 12 s are out.
end_guider_during_picture() {
  # tail follows the exposer's log as it is written; grep ends at the step's line.
  grep -m1 -qF 'wait frmMsg lblMsg "Integration"' < <(tail -n +1 -F "$WORK/out.2.kovex.txt" 2>/dev/null)
  local seen=$?
  pkill -P $BASHPID -x tail 2>/dev/null # the follower, done once the line came
  [ $seen -eq 0 ] && [ -f "$WORK/pid.kvguide" ] || return 0
  kill -KILL "$(cat "$WORK/pid.kvguide")" && echo "journey: guider ended at $(date +%T)"
}
end_guider_during_picture &
ender=$!

journey_run_pair "kovex guider_exposer_exposer.answers KOVALO_FIRST_TELESCOPE=" \
  "kvguide guider_exposer_guider.answers"
# A night that never showed the countdown: its follower ends with it (the
# status check below then says the guider was not ended).
pkill -P "$ender" 2>/dev/null
wait $ender

JOURNEY_OUT="$WORK/out.2.kovex.txt"
journey_ran_through "$(cat "$WORK/status.kovex" 2>/dev/null || echo 1)"
[ "$(cat "$WORK/status.kvguide" 2>/dev/null)" = 137 ] || journey_fail "the guider was not ended by the journey"
grep -Eq "answer script: +[0-9.]+ FAILED" "$WORK/out.2.kvguide.txt" &&
  journey_fail "the guider's scripted user could not go on (see above)"

series=("$JOURNEY_HOME"/paar/0000000[1-3].*)
[ ${#series[@]} -eq 3 ] && [ -f "${series[0]}" ] || journey_fail "no series of three in the sub-folder paar"
journey_fits --size 3072x2048 --exposure 12 "${series[@]}" "$WORK/alone.fit"
journey_check "the guider's protocol does not pause once at each readout" \
  "$JOURNEY_PYTHON" "$JOURNEY_SCRIPTS/lib/guide_protocol.py" pauses "$WORK/guider.txt" --expect 3 \
  --readouts "${series[@]}"

# The partner's going: in the camera window's notes, with the time, and in the
# trace, when it happened: the picture's readout never had to find it gone.
note="Der Nachführpartner wurde beendet"
grep -F "lblMsg shows" "$JOURNEY_OUT" | grep -Eq "\"[0-9]{2}:[0-9]{2}:[0-9]{2} : $note" ||
  journey_fail "the camera window's notes do not say with its time that the guider is gone"
trace=$(ls "$JOURNEY_HOME"/Kovex_trace_*.txt 2>/dev/null | head -1)
grep -qF "$note" "$trace" 2>/dev/null || journey_fail "the exposer's trace does not say that the guider is gone"
grep -qF "Nachführpartner ist nicht erreichbar" "$trace" 2>/dev/null &&
  journey_fail "the exposer learnt of the guider's end only at its next readout"
grep -F "@title shows" "$JOURNEY_OUT" | tail -1 | grep -qF "[Exposer]" &&
  journey_fail "the caption still names the role after the guider's end"
journey_end
