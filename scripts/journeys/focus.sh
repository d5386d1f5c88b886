#!/usr/bin/env bash
# Journey 3, focusing on the default setup (field.answers, focus.answers):
# a first night finds a star in a picture of the field (astropy), a second night
# sets the focus centre on it by the preview's popup and focuses in continuous
# mode with the focuser buttons. Afterwards the focus pictures, in the order
# they were taken, show the peak falling while ">>" was held, rising to its best
# and falling again while "<" was held back past it; every one is whole.
# Usage: focus.sh <folder of kovex and its libraries>
source "$(dirname "$0")/lib/journey.sh"
journey_begin focus "$1"
journey_field_star
# The focusing window keeps its pictures in a ring that it removes when it closes.
journey_collect focus
journey_run focus.answers
journey_ran_through $?
journey_check "the peak did not fall, rise to its best and fall again" \
  "$JOURNEY_PYTHON" "$JOURNEY_SCRIPTS/lib/fits_star.py" --focus-curve "$WORK"/collected/focus/*
journey_fits --exposure 1 --size 64x64 "$WORK"/collected/focus/*
journey_end
