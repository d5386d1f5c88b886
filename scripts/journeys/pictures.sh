#!/usr/bin/env bash
# Journey 1, pictures and calibration frames (pictures.answers): afterwards every
# file is whole (fitsverify and astropy), of the chip's size and the exposure
# time set, the series lies in the typed sub-folder, the cooling ran to its set
# point, and the last picture had the dark and the flat recorded by the "Neu"
# buttons applied. Usage: pictures.sh <folder of kovex and its libraries>
source "$(dirname "$0")/lib/journey.sh"
journey_begin pictures "$1"
journey_run pictures.answers
journey_ran_through $?

series=("$JOURNEY_HOME"/nacht1/0000000[1-3].*)
[ ${#series[@]} -eq 3 ] && [ -f "${series[0]}" ] || journey_fail "no series of three in the sub-folder nacht1"
dark=("$JOURNEY_HOME"/DF_*)
flat=("$JOURNEY_HOME"/FF_*)
[ -f "${dark[0]}" ] || journey_fail "no dark under the proposed name"
[ -f "${flat[0]}" ] || journey_fail "no flat under the proposed name"
journey_fits --size 3072x2048 --exposure 1 --header SET-TEMP "${series[@]}" "${dark[@]}" "${flat[@]}"
# The picture taken last had both applied: its header names the two files.
journey_fits --size 3072x2048 --exposure 1 --comment "DarkFile: ${dark[0]}" --comment "FlatFile: ${flat[0]}" \
  "$WORK/corrected.fit"
# Cooling: the set point was written, and the chip got colder over the night.
journey_check "the chip did not cool down" "$JOURNEY_PYTHON" - "${series[0]}" "$WORK/corrected.fit" <<'PY'
import sys
from astropy.io import fits
first, last = (fits.getheader(p) for p in sys.argv[1:3])
print(f"chip {first['RELTEMP']:.2f} °C at the first picture, {last['RELTEMP']:.2f} °C at the last, set point {last['SET-TEMP']}")
sys.exit(0 if last["SET-TEMP"] == -5 and last["RELTEMP"] < first["RELTEMP"] - 0.5 else 1)
PY
journey_end
