#!/usr/bin/env bash
# Journey 2, the telescope across 0 h (telescope.answers and, after its Park,
# telescope_again.answers on the telescope the start command proposes;
# telescope_simulator.answers on the other simulated one, in a fresh program
# folder and sky): no error box on the way (the scripted user fails on any),
# and the RA boxes never showed 24:00:00 (the log holds every text they showed
# while the user waited on them).
# Usage: telescope.sh <folder of kovex and its libraries>
source "$(dirname "$0")/lib/journey.sh"
journey_begin telescope "$1"
journey_run telescope.answers
journey_ran_through $?
journey_check "an RA box showed 24:00:00" journey_never_shown "24:00:00"
# Parked at the end of the last night; the next start connects the telescope anew.
journey_run telescope_again.answers
journey_ran_through $?

journey_fresh_home simulator
journey_run telescope_simulator.answers KOVALO_FIRST_TELESCOPE=Kovalo.Simulator
journey_ran_through $?
journey_check "an RA box showed 24:00:00 on the Teleskop-Simulator" journey_never_shown "24:00:00"
journey_end
