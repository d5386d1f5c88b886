#!/usr/bin/python3
"""Writes sidereal_reference.inc: mean local sidereal times from ERFA's gmst82
(IAU 1982, UT1 taken as UTC) for instants between 1990 and 2050 at sites east
and west of Greenwich. The calculator's test compares its own results with
this table, so the test itself needs no Python (Debian: python3-erfa, run with
the system interpreter).

    /usr/bin/python3 make_sidereal_reference.py            # rewrites the table
    /usr/bin/python3 make_sidereal_reference.py --check    # fails when the table is stale
"""
import math
import pathlib
import sys

import erfa

# (year, month, day, hour, minute, second) UTC and the site longitude in
# seconds of arc, east negative (-38820 is 10 deg 47' east, the default site).
INSTANTS = [
    ((1990, 1, 1, 0, 0, 0), -38820),
    ((1994, 7, 15, 21, 47, 12), 266400),
    ((1999, 12, 31, 23, 59, 59), 0),
    ((2000, 1, 1, 12, 0, 0), -54000),
    ((2004, 2, 29, 3, 14, 15), 441000),
    ((2010, 6, 21, 22, 30, 0), -502200),
    ((2016, 10, 9, 0, 0, 1), -38820),
    ((2023, 12, 31, 23, 30, 0), -38820),
    ((2024, 3, 10, 4, 5, 6), 159300),
    ((2031, 8, 2, 17, 0, 0), -648000 + 1),
    ((2038, 1, 19, 3, 14, 7), 647999),
    ((2044, 11, 30, 12, 12, 12), -226800),
    ((2050, 12, 31, 23, 59, 59), -38820),
]


def sidereal_deg(instant, longitude_arcsec):
    year, month, day, hour, minute, second = instant
    jd1, jd2 = erfa.cal2jd(year, month, day)
    jd2 += (hour * 3600 + minute * 60 + second) / 86400.0
    gmst = math.degrees(erfa.gmst82(jd1, jd2))
    return (gmst - longitude_arcsec / 3600.0) % 360.0


def table():
    lines = ["// Written by make_sidereal_reference.py from ERFA's gmst82; do not edit.",
             "// {year, month, day, hour, minute, second, longitude (arcsec, east negative), LST (deg)}"]
    for instant, longitude in INSTANTS:
        fields = ", ".join(str(v) for v in instant)
        lines.append("{%s, %d, %.9f}," % (fields, longitude, sidereal_deg(instant, longitude)))
    return "\n".join(lines) + "\n"


def main():
    target = pathlib.Path(__file__).with_name("sidereal_reference.inc")
    text = table()
    if "--check" in sys.argv[1:]:
        if target.read_text() != text:
            print(f"{target} does not match ERFA; run {pathlib.Path(__file__).name}", file=sys.stderr)
            return 1
        return 0
    target.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
